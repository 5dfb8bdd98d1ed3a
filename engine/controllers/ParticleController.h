#pragma once
// Moves a particle system: the point motion, plus a rate for the size adjust of the whole system
// (never below 0) and one for each particle's size.

#include "engine/controllers/PointMotion.h"
#include "engine/core/Controller.h"

#include <vector>

namespace Vesk {

class ParticleController : public Controller {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    ParticleController() = default;

    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;

    void SetObject(Object* object) override;
    bool Update(float time) override;

    virtual void Reallocate(std::int32_t n);
    virtual void UpdateSystemMotion(float t);
    virtual void UpdatePointMotion(float t);

    PointMotion& Motion() { return m_motion; }
    float& SystemSizeChange() { return m_systemSizeChange; }
    std::vector<float>& PointSizeChanges() { return m_pointSizeChanges; }

protected:
    ~ParticleController() override = default;

private:
    PointMotion m_motion;
    float m_systemSizeChange = 0.0f;
    std::vector<float> m_pointSizeChanges;
};

}  // namespace Vesk
