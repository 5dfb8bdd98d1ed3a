#include "engine/core/Spatial.h"

#include "engine/core/Camera.h"
#include "engine/core/Controller.h"
#include "engine/core/Formatters.h"
#include "engine/core/LinkChain.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "engine/effects/EffectState.h"
#include "engine/render/RenderState.h"
#include "engine/render/Renderer.h"
#include "foundation/AffineDecomposition.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace Vesk {

constinit const TypeRecord Spatial::TYPE("Spatial", &Object::TYPE);

Spatial::Spatial()
{
    AddParam(PARAM_LOCAL_TRANSLATE, &m_localTranslate);
    AddParam(PARAM_LOCAL_ROTATE, &m_localRotate);
    AddParam(PARAM_LOCAL_SCALE, &m_localScale);
    AddParam(PARAM_LOCAL_SCALE_ROTATION, &m_localScaleRotation);
    AddParam(PARAM_VISIBLE, &m_visible);
}

Spatial::~Spatial()
{
    // Someone else may still hold an effect; it must not keep pointing at a freed node.
    for (EffectState* e = m_effects.Get(); e; e = e->GetNext())
        if (e->GetOwner() == this) e->SetOwner(nullptr);
    m_effects = nullptr;
    m_states.clear();
}

// ---------------------------------------------------------------- scene stream

void Spatial::Load(Stream& stream, StreamLink& link)
{
    Object::Load(stream, link);
    stream.Read(m_localRotate);
    stream.Read(m_localTranslate);
    stream.Read(m_localScale);
    stream.Read(m_localScaleRotation);
    stream.Read(m_visible);
    stream.Read(m_offsetRotate);
    stream.Read(m_offsetTranslate);
    stream.Read(m_offsetScale);
    stream.Read(m_offsetScaleRotation);
    stream.ReadLink(link);  // effect chain
    std::int32_t count = 0;
    stream.ReadCount(count, 4);
    for (std::int32_t i = 0; i < count; ++i) stream.ReadLink(link);
    m_states.assign(static_cast<std::size_t>(count), nullptr);
}

// The entries take the queued states in stored order. One that names no render state is dropped:
// an empty entry has no type to push or update.
void Spatial::Link(Stream& stream, StreamLink& link)
{
    Object::Link(stream, link);
    stream.LinkOwned(link, m_effects, *this);
    for (Pointer<RenderState>& entry : m_states) stream.LinkOwned(link, entry, *this);
}

// Entries that did not resolve, or closed a cycle, go once the load has dropped its cycles.
void Spatial::AfterLink() { std::erase(m_states, nullptr); }

bool Spatial::DepthsWithinLimit(const std::vector<Object*>& objects)
{
    std::unordered_map<const Spatial*, std::int32_t> depths;
    std::vector<const Spatial*> path;
    for (Object* object : objects) {
        std::int32_t depth = 0;
        for (const Spatial* s = As<Spatial>(object); s; s = s->m_parent) {
            if (auto known = depths.find(s); known != depths.end()) {
                depth = known->second;
                break;
            }
            path.push_back(s);
        }
        for (; !path.empty(); path.pop_back()) {
            if (++depth > kMaxDepth) return false;
            depths.emplace(path.back(), depth);
        }
    }
    return true;
}

bool Spatial::Register(Stream& stream)
{
    if (!Object::Register(stream)) return false;
    stream.RegisterRef(m_effects);
    for (const Pointer<RenderState>& state : m_states) stream.RegisterRef(state);
    return true;
}

void Spatial::Save(Stream& stream) const
{
    Object::Save(stream);
    stream.Write(m_localRotate);
    stream.Write(m_localTranslate);
    stream.Write(m_localScale);
    stream.Write(m_localScaleRotation);
    stream.Write(m_visible);
    stream.Write(m_offsetRotate);
    stream.Write(m_offsetTranslate);
    stream.Write(m_offsetScale);
    stream.Write(m_offsetScaleRotation);
    stream.WriteLink(m_effects);
    stream.Write(static_cast<std::int32_t>(m_states.size()));
    for (const Pointer<RenderState>& state : m_states) stream.WriteLink(state);
}

std::int32_t Spatial::GetDiskUsed() const
{
    return Object::GetDiskUsed() + 121 + 4 * static_cast<std::int32_t>(m_states.size());
}

std::int32_t Spatial::GetMemoryUsed() const
{
    return MemoryAs<Spatial>(m_states.size() * sizeof(Pointer<RenderState>));
}

void Spatial::VisitOwned(const std::function<void(const Object*)>& visit) const
{
    Object::VisitOwned(visit);
    if (m_effects) visit(m_effects.Get());
    for (const Pointer<RenderState>& state : m_states) visit(state.Get());
}

std::unique_ptr<StringTree> Spatial::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<Spatial>(*this);
    auto tree = std::make_unique<StringTree>(12, 1, 1, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetString(1, FormatVector3("local translate =", m_localTranslate));
    tree->SetString(2, FormatQuaternion("local rotate =", m_localRotate));
    tree->SetString(3, FormatVector3("local scale =", m_localScale));
    tree->SetString(4, FormatQuaternion("local scale rotation =", m_localScaleRotation));
    tree->SetString(5, FormatVector3("offset translate =", m_offsetTranslate));
    tree->SetString(6, FormatQuaternion("offset rotate =", m_offsetRotate));
    tree->SetString(7, FormatVector3("offset scale =", m_offsetScale));
    tree->SetString(8, FormatQuaternion("offset scale rotation =", m_offsetScaleRotation));
    tree->SetString(9, FormatBound("node bound =", m_worldBound));
    tree->SetString(10, FormatBool("force cull =", m_forceCull));
    tree->SetString(11, FormatBool("visible =", m_visible));
    tree->SetChild(0, StringTree::Collapsed<Object>(*this));
    int child = 1;
    if (m_effects) {
        auto list = std::make_unique<StringTree>(1, 1, 0, 1);
        list->SetString(0, CopyString("Effect States"));
        int i = 0;
        for (EffectState* e = m_effects.Get(); e; e = e->GetNext()) list->SetChild(i++, e->DumpFields(false));
        tree->SetChild(child++, std::move(list));
    }
    if (!m_states.empty()) {
        auto list = std::make_unique<StringTree>(1, 1, 0, 1);
        list->SetString(0, CopyString("Render States"));
        int i = 0;
        for (const Pointer<RenderState>& state : m_states) list->SetChild(i++, state->DumpFields(false));
        tree->SetChild(child, std::move(list));
    }
    return tree;
}

// A node writes no Duzoduda chunks and binds no files; its effects expose theirs.
std::int32_t Spatial::SaveDudaState(ChunkWriterC&) { return 0; }
std::int32_t Spatial::LoadDudaState(ChunkReaderC&) { return 0; }
std::int32_t Spatial::InitDudaState(DudaRenderContext*) { return 0; }
void Spatial::ExposeFileParams(DudaRenderContext*) {}

std::int32_t Spatial::ExposeParams(DudaRenderContext*)
{
    for (EffectState* e = m_effects.Get(); e; e = e->GetNext()) e->OnExposeParams();
    return 0;
}

Object* Spatial::GetObjectByName(const char* name)
{
    if (Object* found = Object::GetObjectByName(name)) return found;
    for (const Pointer<RenderState>& state : m_states)
        if (Object* found = state->GetObjectByName(name)) return found;
    return nullptr;
}

void Spatial::GetAllObjectsByName(const char* name, std::vector<Object*>& found)
{
    Object::GetAllObjectsByName(name, found);
    for (const Pointer<RenderState>& state : m_states) state->GetAllObjectsByName(name, found);
}

// ---------------------------------------------------------------- update and draw

void Spatial::Pick(const Vector3&, const Vector3&, PickArray&) {}

void Spatial::DrawEffects(Renderer&)
{
    for (EffectState* e = m_effects.Get(); e; e = e->GetNext()) e->Draw();
}

namespace {

// |s| when a transform with scale s only turns, scales evenly (perhaps mirrored) and moves, that
// is when its rotations are orthogonal (unit quaternions, or the all-zero identity); else -1.
float EvenScaleOf(const Vector3& scale, const Quaternion& rotate, const Quaternion& scaleRotation)
{
    const auto turns = [](const Quaternion& q) {
        const float n = q.SquaredNorm();
        return n == 0.0f || std::fabs(n - 1.0f) <= 1e-5f;
    };
    const float s = std::fabs(scale.x);
    return std::fabs(scale.y) == s && std::fabs(scale.z) == s && turns(rotate) && turns(scaleRotation) ? s : -1.0f;
}

// Whether the transform composes to the identity exactly: no offset, a zero or (+-1, 0, 0, 0)
// rotation, a unit scale and no scale rotation (which would turn the unit scale with rounding).
bool IsIdentityTransform(const Vector3& translate, const Quaternion& rotate, const Vector3& scale,
                         const Quaternion& scaleRotation)
{
    return translate.x == 0.0f && translate.y == 0.0f && translate.z == 0.0f && scale.x == 1.0f && scale.y == 1.0f &&
           scale.z == 1.0f && rotate.x == 0.0f && rotate.y == 0.0f && rotate.z == 0.0f &&
           (rotate.w == 0.0f || std::fabs(rotate.w) == 1.0f) && scaleRotation.x == 0.0f && scaleRotation.y == 0.0f &&
           scaleRotation.z == 0.0f;
}

}  // namespace

void Spatial::UpdateWorldTransform(float time)
{
    for (const Pointer<RenderState>& state : m_states) state->UpdateTime(time);
    for (EffectState* e = m_effects.Get(); e; e = e->GetNext()) e->UpdateTime(time);
    if (GetControllers()) UpdateControllers(*this, time);
    // Composed in place: the matrix is the update's to keep, and a copy of it per node adds up.
    const bool parentIdentity = !m_parent || m_parent->m_worldIdentity;
    if (parentIdentity) {
        ComposeTransform(m_localTranslate, m_localRotate, m_localScale, m_localScaleRotation, m_world);
    } else {
        ComposeTransformAfter(m_parent->m_world, m_localTranslate, m_localRotate, m_localScale, m_localScaleRotation,
                              m_world);
    }
    m_worldPartsCurrent = 0;
    m_worldFrameCurrent = 0;
    m_worldIdentity = parentIdentity && IsIdentityTransform(m_localTranslate, m_localRotate, m_localScale,
                                                            m_localScaleRotation);
    const float even = EvenScaleOf(m_localScale, m_localRotate, m_localScaleRotation);
    const float above = m_parent ? m_parent->m_worldEvenScale : 1.0f;
    m_worldEvenScale = even >= 0.0f && above >= 0.0f ? even * above : -1.0f;
}

void Spatial::SetWorldFrame(const Matrix3& rotate, const Vector3& translate, float scale)
{
    m_worldRotate = rotate;
    m_worldTranslate = translate;
    m_worldScale = scale;
    m_worldFrameCurrent = 1;
}

void Spatial::DeriveWorldFrame() const
{
    UpdateWorldParts();
    m_worldTranslate = m_partTranslation;
    m_worldRotate = m_partRotation;
    m_worldScale = std::max({m_partScale.x, m_partScale.y, m_partScale.z});
    m_worldFrameCurrent = 1;
}

void Spatial::BuildOffsetWorldMatrix(Matrix4& out) const
{
    // The offset is most often none, and the world matrix times the identity is the world matrix.
    const Quaternion& r = m_offsetRotate;
    const Quaternion& s = m_offsetScaleRotation;
    if (m_offsetTranslate == Vector3() && m_offsetScale == Vector3(1.0f, 1.0f, 1.0f) && r.x == 0.0f && r.y == 0.0f &&
        r.z == 0.0f && s.x == 0.0f && s.y == 0.0f && s.z == 0.0f) {
        out = m_world;
        return;
    }
    out = m_world * ComposeTransform(m_offsetTranslate, m_offsetRotate, m_offsetScale, m_offsetScaleRotation);
}

// The decomposition is W = T F R(q) U K U^T with U = R(u). Its q turns the way the engine's
// quaternions do, so the rotation is R(q) itself, times the sign F. The engine scales along
// R(s^-1) K R(s), which is U K U^T for s = u^-1, that is (-u.w, u.x, u.y, u.z).
void Spatial::UpdateWorldParts() const
{
    if (m_worldPartsCurrent) return;
    AffineDecomposition parts;
    DecomposeAffine(m_world, parts);
    m_partTranslation = {parts.t.x, parts.t.y, parts.t.z};
    m_partRotation = Quaternion(parts.q.w, parts.q.x, parts.q.y, parts.q.z).ToRotationMatrix() * parts.f;
    m_partScale = {parts.k.x, parts.k.y, parts.k.z};
    m_partScaleRotation = Quaternion(-parts.u.w, parts.u.x, parts.u.y, parts.u.z);
    m_worldPartsCurrent = 1;
}

// For W = T s Q with Q orthogonal (a turn, perhaps mirrored), the decomposition gives the frame
// (Q, T, s), and s (Q c) + t is W c. The update knows s when every transform on the path is of
// that form; a matrix set otherwise is of that form when its columns are orthogonal and of one
// length, s, within a tolerance for the rounding of composed turns. Any other matrix, or a frame
// that is current already (derived, or written by a kind), goes through the frame itself.
void Spatial::SetWorldBoundFromModel(const BoundingSphere& model)
{
    if (!m_worldFrameCurrent && m_worldEvenScale >= 0.0f) {
        m_worldBound.center = m_world.TransformPoint(model.center);
        m_worldBound.radius = m_worldEvenScale * model.radius;
        return;
    }
    if (!m_worldFrameCurrent) {
        const auto& w = m_world.m;
        const auto dot = [&w](int a, int b) { return w[0][a] * w[0][b] + w[1][a] * w[1][b] + w[2][a] * w[2][b]; };
        const float l0 = dot(0, 0), l1 = dot(1, 1), l2 = dot(2, 2);
        const float tolerance = 1e-5f * l0;
        if (l0 > 0.0f && std::fabs(l1 - l0) <= tolerance && std::fabs(l2 - l0) <= tolerance &&
            std::fabs(dot(0, 1)) <= tolerance && std::fabs(dot(0, 2)) <= tolerance && std::fabs(dot(1, 2)) <= tolerance) {
            m_worldBound.center = m_world.TransformPoint(model.center);
            m_worldBound.radius = std::sqrt(std::max({l0, l1, l2})) * model.radius;
            return;
        }
    }
    m_worldBound = model.TransformBy(WorldRotate(), WorldTranslate(), WorldScale());
}

// The culling planes a draw deactivates hold only for its own subtree. Without a camera there is
// no plane state to keep.
void Spatial::DrawIfVisible(Renderer& renderer, Spatial& spatial)
{
    if (spatial.m_forceCull) return;
    Pointer<Camera> camera = renderer.GetCamera();
    const std::uint32_t planeState = camera ? camera->GetPlaneState() : 0;
    if (spatial.m_visible) spatial.Draw(renderer);
    if (camera) camera->SetPlaneState(planeState);
}

void Spatial::UpdateFromRoot(float time)
{
    if (m_parent) m_parent->UpdatePathTransform(time);
    UpdateWorldTransform(time);
    UpdateWorldBound();
    PropagateBoundToRoot();
}

void Spatial::UpdatePathTransform(float time)
{
    if (m_parent) m_parent->UpdatePathTransform(time);
    Spatial::UpdateWorldTransform(time);
}

void Spatial::PropagateBoundToRoot()
{
    for (Spatial* s = m_parent; s; s = s->m_parent) s->UpdateWorldBound();
}

void Spatial::UpdateTransformAndBound(float time, bool initiator)
{
    UpdateWorldTransform(time);
    UpdateWorldBound();
    if (initiator) PropagateBoundToRoot();
}

// ---------------------------------------------------------------- render states

void Spatial::PropagateRenderStates(RenderStateStack* stack, Spatial& spatial)
{
    if (stack) {
        for (const Pointer<RenderState>& state : spatial.m_states) RenderState::PushStack(*stack, state.Get());
        spatial.UpdateRenderStates(*stack);
        for (const Pointer<RenderState>& state : spatial.m_states) RenderState::PopStack(*stack, state.Get());
        return;
    }
    // On the call stack, not the heap: the pass runs every frame. The path is walked once each
    // way, root first for the pushes and this node first for the pops.
    RenderStateStack own;
    RenderState::InitStack(own);
    PushPath(own, spatial);
    spatial.UpdateRenderStates(own);
    for (Spatial* s = &spatial; s; s = s->m_parent)
        for (const Pointer<RenderState>& state : s->m_states) RenderState::PopStack(own, state.Get());
}

void Spatial::PushPath(RenderStateStack& stack, const Spatial& spatial)
{
    if (spatial.m_parent) PushPath(stack, *spatial.m_parent);
    for (const Pointer<RenderState>& state : spatial.m_states) RenderState::PushStack(stack, state.Get());
}

Pointer<RenderState> Spatial::SetRenderState(RenderState* state)
{
    if (!state) return nullptr;
    const std::int32_t type = state->GetStateType();
    for (Pointer<RenderState>& entry : m_states) {
        if (entry->GetStateType() != type) continue;
        Pointer<RenderState> old = entry;
        entry = state;
        return old;
    }
    m_states.insert(m_states.begin(), Pointer<RenderState>(state));
    return nullptr;
}

Pointer<RenderState> Spatial::GetRenderState(std::int32_t type) const
{
    for (const Pointer<RenderState>& entry : m_states)
        if (entry->GetStateType() == type) return entry;
    return nullptr;
}

Pointer<RenderState> Spatial::RemoveRenderState(std::int32_t type)
{
    auto it = std::find_if(m_states.begin(), m_states.end(),
                           [type](const Pointer<RenderState>& entry) { return entry->GetStateType() == type; });
    if (it == m_states.end()) return nullptr;
    Pointer<RenderState> old = std::move(*it);
    m_states.erase(it);
    return old;
}

// ---------------------------------------------------------------- effect states

EffectState* Spatial::GetEffectStates() const { return m_effects.Get(); }

bool Spatial::HasEffectState(const EffectState* effect) const
{
    for (EffectState* e = m_effects.Get(); e; e = e->GetNext())
        if (e == effect) return true;
    return false;
}

bool Spatial::AttachEffectState(EffectState* effect)
{
    return AppendLink(m_effects, effect, this, &EffectState::GetOwner, &EffectState::SetOwner);
}

bool Spatial::DetachEffectState(EffectState* effect)
{
    return RemoveLink(m_effects, effect, &EffectState::SetOwner);
}

}  // namespace Vesk
