#pragma once
// Base of the effects hung on a scene node. A node holds a counted reference to the first effect
// of its chain and each effect one to the next; the owner is a plain back link.

#include "engine/core/Object.h"

namespace Vesk {

class Spatial;

class EffectState : public Object {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    void Load(Stream& stream, StreamLink& link) override;
    void Link(Stream& stream, StreamLink& link) override;
    void AfterLink() override;
    bool Register(Stream& stream) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;
    Object* GetObjectByName(const char* name) override;
    void GetAllObjectsByName(const char* name, std::vector<Object*>& found) override;
    void VisitOwned(const std::function<void(const Object*)>& visit) const override;

    virtual void SetOwner(Spatial* owner) { m_owner = owner; }
    virtual std::int32_t GetEffectKind() const = 0;
    // Runs the effect's controllers in list order; kinds also keep their own time.
    virtual bool UpdateTime(float time);
    virtual bool OnExposeParams() { return true; }
    // Draws with OpenGL at the owner while the renderer draws the owner's mesh.
    virtual bool Draw() { return true; }

    Spatial* GetOwner() const { return m_owner; }
    EffectState* GetNext() const { return m_next.Get(); }
    void SetNext(EffectState* next) { m_next = next; }

protected:
    EffectState() = default;
    ~EffectState() override = default;

private:
    Spatial* m_owner = nullptr;
    Pointer<EffectState> m_next;
};

}  // namespace Vesk
