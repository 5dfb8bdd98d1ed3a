#pragma once
// Base of the effects hung on a scene node. A node holds a counted reference to the first effect
// of its chain and each effect one to the next; the owner is a plain back link.

#include "engine/core/Object.h"

namespace Vesk {

class Spatial;
class TriMesh;

class EffectState : public Object {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    // The value of GetEffectKind for each effect class.
    enum EffectKind : std::int32_t {
        MODEL,
        BILLBOARD,
        STREAM,
        METABALLS,
        SPIKES,
        TEX_DISPLACEMENT,
        BILLBOARD_WITH_TRAIL,
        TCB_CURVE_FIELD,
        TCB_CURVE_MORPH
    };
    // Each effect class registers its animatable members under ids from here up, in its order.
    static constexpr std::int32_t PARAM_FIRST = 10240;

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

    // How many elements every client array the chain draws from holds. A mesh's draw sets it to
    // its own arrays' count while the renderer binds them and runs the chain; an effect that binds
    // arrays of its own sets it to theirs. No effect draws past it; 0 outside a mesh's draw.
    static std::int32_t GetBoundElementCount();
    // Arrays of an effect's own: their count, and no mesh's indices apply to them.
    static void SetBoundElementCount(std::int32_t count);
    // The mesh whose arrays are bound, so that its index container may address them; null outside
    // a mesh's draw and once an effect has bound arrays of its own.
    static const TriMesh* GetBoundMesh();
    static void SetBoundMesh(const TriMesh* mesh, std::int32_t count);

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
