#pragma once
// Abstract node of the scene graph: its transform and world matrix, world bound, visibility,
// render-state list and effect-state chain, and the per-frame update that drives them.
//
// A node's transform is T R(rotate) R(s^-1) S R(s): a per-axis scale S along the axes that the
// scale rotation s turns into place. The offset transform of the same form applies only when the
// node itself is drawn and is not inherited by its children.
//
// World frame: the world rotate, translate and scale that picking, level of detail, billboards,
// particles, skinning and the multi-pass effects read come from the world parts (UpdateWorldParts,
// the polar decomposition of the world matrix): translate = the world translation, rotate = the
// world rotation (improper for a mirroring matrix), scale = the largest stretch factor. For a
// uniform scale, T(translate) x scale x rotate is the world matrix. An update stores only the world
// matrix; the parts and the frame are derived when first read after it, so a frame that nobody
// reads costs nothing. Kinds that align the frame themselves (billboards, skins) write it after
// the matrix, and what they write holds until the next update.

#include "engine/core/Object.h"
#include "foundation/BoundingSphere.h"
#include "foundation/Matrix3.h"
#include "foundation/Matrix4.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vesk {

class EffectState;
class RenderState;
class Renderer;
struct RenderStateStack;

// One hit of a ray pick: the picked object and the ray parameter. Kinds extend it.
struct PickRecord {
    PickRecord(Object* object_, float t_) : object(object_), t(t_) {}
    virtual ~PickRecord() = default;
    Pointer<Object> object;
    float t;
};
using PickArray = std::vector<std::unique_ptr<PickRecord>>;

class Spatial : public Object {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    // Parameter ids of the members that controllers drive.
    static constexpr std::int32_t PARAM_LOCAL_TRANSLATE = 1025;
    static constexpr std::int32_t PARAM_LOCAL_ROTATE = 1026;
    static constexpr std::int32_t PARAM_LOCAL_SCALE = 1027;
    static constexpr std::int32_t PARAM_LOCAL_SCALE_ROTATION = 1028;
    static constexpr std::int32_t PARAM_VISIBLE = 1029;

    void Load(Stream& stream, StreamLink& link) override;
    void Link(Stream& stream, StreamLink& link) override;
    void AfterLink() override;
    bool Register(Stream& stream) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;
    std::int32_t SaveDudaState(ChunkWriterC& writer) override;
    std::int32_t LoadDudaState(ChunkReaderC& reader) override;
    std::int32_t InitDudaState(DudaRenderContext* host) override;
    void ExposeFileParams(DudaRenderContext* host) override;
    std::int32_t ExposeParams(DudaRenderContext* host) override;
    Object* GetObjectByName(const char* name) override;
    void GetAllObjectsByName(const char* name, std::vector<Object*>& found) override;
    void VisitOwned(const std::function<void(const Object*)>& visit) const override;

    virtual void Pick(const Vector3& origin, const Vector3& direction, PickArray& results);
    virtual void Draw(Renderer& renderer) = 0;
    // Draws the effect chain, head first; the renderer calls it while it draws the node's mesh.
    virtual void DrawEffects(Renderer& renderer);
    // States, effects and controllers brought to the time, then the world matrix from the
    // parent's (which must be current). Not the world bound.
    virtual void UpdateWorldTransform(float time);
    virtual void UpdateWorldBound() = 0;
    virtual void UpdateRenderStates(RenderStateStack& stack) = 0;

    // Draws the node unless it is force-culled or invisible, keeping the camera's plane state.
    static void DrawIfVisible(Renderer& renderer, Spatial& spatial);
    // Hands the effective render states down to the geometry. Without a stack, one is made and the
    // states of every ancestor are pushed first, so any node can start the pass.
    static void PropagateRenderStates(RenderStateStack* stack, Spatial& spatial);

    // Render-state list: at most one state per type when filled through SetRenderState.
    // SetRenderState returns the state of the same type it replaced (null for a new type, which
    // goes to the front); a null state changes nothing.
    Pointer<RenderState> SetRenderState(RenderState* state);
    Pointer<RenderState> GetRenderState(std::int32_t type) const;
    Pointer<RenderState> RemoveRenderState(std::int32_t type);
    const std::vector<Pointer<RenderState>>& GetRenderStates() const { return m_states; }

    // Effect chain. Attach refuses null and effects that have an owner; detach refuses effects
    // that are not in the chain.
    bool AttachEffectState(EffectState* effect);
    bool DetachEffectState(EffectState* effect);
    EffectState* GetEffectStates() const;
    bool HasEffectState(const EffectState* effect) const;

    // Updates the path from the root to this node, root first. Ancestors update only their own
    // transform (their siblings stay as they are), this node updates its subtree; then the world
    // bounds from this node back up to the root.
    void UpdateFromRoot(float time);
    void PropagateBoundToRoot();
    void UpdateTransformAndBound(float time, bool initiator);

    // The matrix the node itself is drawn with: the world matrix with the offset transform.
    void BuildOffsetWorldMatrix(Matrix4& out) const;
    // The polar decomposition of the world matrix, when it is not current.
    void UpdateWorldParts() const;
    // The world bound: a model bound carried into the world frame. A world matrix that only turns,
    // scales evenly and moves carries it as the frame would, without the decomposition.
    void SetWorldBoundFromModel(const BoundingSphere& model);

    // The update, the draw and the other passes recurse once per level of the hierarchy: a loaded
    // scene deeper than this fails to load rather than overflow the stack at its first update.
    static constexpr std::int32_t kMaxDepth = 10000;
    // False when a spatial among the objects lies more than kMaxDepth levels deep.
    static bool DepthsWithinLimit(const std::vector<Object*>& objects);

    // Asks for the first bytes of a node (its own fields and most of a mesh's) to be fetched, so
    // that a traversal of a large scene working on one child need not wait for the next.
    static void Prefetch(const Spatial* spatial)
    {
        if (!spatial) return;
        // By address: bytes past a Spatial are a kind's, which the compiler may not assume.
        const auto first = reinterpret_cast<std::uintptr_t>(spatial);
#pragma GCC unroll 12
        for (std::uintptr_t line = 0; line < 12; ++line)
            __builtin_prefetch(reinterpret_cast<const void*>(first + 64 * line));
    }

    // Asks for what a traversal reads below the node, a step at a time so that a step reads only
    // what the step before asked for: step 0 the node's list of children, step 1 its first child.
    // Kinds without children have nothing below.
    virtual void PrefetchBelow(int step) const { (void)step; }

    Spatial* GetParent() const { return m_parent; }
    void SetParent(Spatial* parent) { m_parent = parent; }

    Quaternion& LocalRotate() { return m_localRotate; }
    Vector3& LocalTranslate() { return m_localTranslate; }
    Vector3& LocalScale() { return m_localScale; }
    Quaternion& LocalScaleRotation() { return m_localScaleRotation; }
    Quaternion& OffsetRotate() { return m_offsetRotate; }
    Vector3& OffsetTranslate() { return m_offsetTranslate; }
    Vector3& OffsetScale() { return m_offsetScale; }
    Quaternion& OffsetScaleRotation() { return m_offsetScaleRotation; }
    bool IsVisible() const { return m_visible != 0; }
    void SetVisible(bool visible) { m_visible = visible ? 1 : 0; }
    bool IsForceCulled() const { return m_forceCull != 0; }
    void SetForceCull(bool cull) { m_forceCull = cull ? 1 : 0; }

    // The world frame, derived from the world matrix when first read after an update. Writing
    // through the references (or SetWorldFrame) replaces it until the next SetWorldMatrix.
    Matrix3& WorldRotate() { UpdateWorldFrame(); return m_worldRotate; }
    Vector3& WorldTranslate() { UpdateWorldFrame(); return m_worldTranslate; }
    float& WorldScale() { UpdateWorldFrame(); return m_worldScale; }
    const Matrix3& WorldRotate() const { UpdateWorldFrame(); return m_worldRotate; }
    const Vector3& WorldTranslate() const { UpdateWorldFrame(); return m_worldTranslate; }
    float WorldScale() const { UpdateWorldFrame(); return m_worldScale; }
    void SetWorldFrame(const Matrix3& rotate, const Vector3& translate, float scale);
    const Matrix4& GetWorldMatrix() const { return m_world; }
    // Stores the matrix; the parts and the frame follow it when next read.
    void SetWorldMatrix(const Matrix4& world)
    {
        m_world = world;
        m_worldPartsCurrent = 0;
        m_worldFrameCurrent = 0;
        m_worldIdentity = 0;
        m_worldEvenScale = -1.0f;
    }
    BoundingSphere& WorldBound() { return m_worldBound; }
    const BoundingSphere& WorldBound() const { return m_worldBound; }

    // The world parts: W = T(translation) x rotation x R(s^-1) x diag(scale) x R(s), s the scale
    // rotation. The rotation carries the decomposition's sign, so a mirror recomposes too.
    bool AreWorldPartsCurrent() const { return m_worldPartsCurrent != 0; }
    const Quaternion& GetWorldPartScaleRotation() const { UpdateWorldParts(); return m_partScaleRotation; }
    const Matrix3& GetWorldPartRotation() const { UpdateWorldParts(); return m_partRotation; }
    const Vector3& GetWorldPartTranslation() const { UpdateWorldParts(); return m_partTranslation; }
    const Vector3& GetWorldPartScale() const { UpdateWorldParts(); return m_partScale; }

protected:
    Spatial();
    ~Spatial() override;

private:
    // The render states of the path from the root to the node, root first.
    static void PushPath(RenderStateStack& stack, const Spatial& spatial);
    // Spatial's own transform update of the path from the root to this node, root first.
    void UpdatePathTransform(float time);
    void UpdateWorldFrame() const
    {
        if (!m_worldFrameCurrent) DeriveWorldFrame();
    }
    void DeriveWorldFrame() const;

    // What the update and the draw read of every node comes first; the offset transform and the
    // caches of the world frame and parts, read by few, come last.
    Spatial* m_parent = nullptr;
    std::vector<Pointer<RenderState>> m_states;  // in list order
    Pointer<EffectState> m_effects;
    std::uint8_t m_visible = 1;
    std::uint8_t m_forceCull = 0;
    mutable std::uint8_t m_worldPartsCurrent = 0;
    mutable std::uint8_t m_worldFrameCurrent = 0;
    // Set by the update when the world matrix is the identity exactly (a root or a path without a
    // transform): the children's world matrices are then their local ones, without the product.
    std::uint8_t m_worldIdentity = 1;
    // The four rotations default to all zeros, which converts to the identity.
    Quaternion m_localRotate;
    Vector3 m_localTranslate;
    Vector3 m_localScale{1.0f, 1.0f, 1.0f};
    Quaternion m_localScaleRotation;
    Matrix4 m_world = Matrix4::Identity();
    // The world matrix's even scale when the update composed it from transforms that only turn,
    // scale evenly and move; -1 when it is not known to be of that form.
    float m_worldEvenScale = 1.0f;
    BoundingSphere m_worldBound;
    Quaternion m_offsetRotate;
    Vector3 m_offsetTranslate;
    Vector3 m_offsetScale{1.0f, 1.0f, 1.0f};
    Quaternion m_offsetScaleRotation;
    // The frame and the parts are caches of the world matrix, filled by const readers.
    mutable Matrix3 m_worldRotate = Matrix3::Identity();
    mutable Vector3 m_worldTranslate;
    mutable float m_worldScale = 1.0f;
    mutable Quaternion m_partScaleRotation;
    mutable Matrix3 m_partRotation = Matrix3::Identity();
    mutable Vector3 m_partTranslation;
    mutable Vector3 m_partScale{1.0f, 1.0f, 1.0f};
};

}  // namespace Vesk
