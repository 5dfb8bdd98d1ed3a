#pragma once
// Moves a point set: the whole set through its local transform, and each point along its own axis
// while its normal spins, at rates the controller holds. The particle controller adds sizes.

#include "engine/controllers/PointMotion.h"
#include "engine/core/Controller.h"

namespace Vesk {

class PointController : public Controller {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    PointController() = default;

    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;

    // Stores the point set and sizes the per-point rates to its vertices.
    void SetObject(Object* object) override;
    // Nothing while inactive; else the system, then the points, by the control time.
    bool Update(float time) override;

    virtual void Reallocate(std::int32_t n) { m_motion.Reallocate(n); }
    virtual void UpdateSystemMotion(float t);
    virtual void UpdatePointMotion(float t);

    PointMotion& Motion() { return m_motion; }

protected:
    ~PointController() override = default;

private:
    PointMotion m_motion;
};

}  // namespace Vesk
