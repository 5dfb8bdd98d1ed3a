/*
 * Carries the parts of a renderer that need no graphics calls: the process-wide list, the surface
 * size and camera, the order in which render states reach the setters, and the claims on texture
 * units. Collapsed states go through ApplyRenderStates and the defaults through InitializeState;
 * both end in one table of setters indexed by state type, whose virtual calls a drawing renderer
 * overrides. The pass flags and the unit mask are public fields of the renderer, so a multi-pass
 * draw that changes them affects every later call until it puts them back.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Camera.h"
#include "engine/core/Formatters.h"
#include "engine/core/Node.h"
#include "engine/core/StringTree.h"
#include "engine/geometry/Geometry.h"
#include "engine/geometry/ScreenPolygon.h"
#include "engine/render/CgFXState.h"
#include "engine/render/LightState.h"
#include "engine/render/TextureState.h"
#include "engine/render/ValueStates.h"

#include <algorithm>

namespace Vesk {

constinit const TypeRecord Renderer::TYPE("Renderer", &Object::TYPE);

namespace {

Renderer* g_first = nullptr;

}  // namespace

// The old head is read into m_nextRenderer before the body makes this renderer the head, so the
// list runs newest first.
Renderer::Renderer(std::int32_t width, std::int32_t height)
    : m_width(width), m_height(height), m_nextRenderer(g_first)
{
    g_first = this;
}

Renderer::~Renderer()
{
    m_camera = nullptr;
    // r points at the link that leads to the current entry, first g_first and then each
    // m_nextRenderer, so unlinking the head needs no case of its own.
    for (Renderer** r = &g_first; *r; r = &(*r)->m_nextRenderer) {
        if (*r == this) {
            *r = m_nextRenderer;
            break;
        }
    }
}

Renderer* Renderer::GetFirst() { return g_first; }

void ReleaseTextureInAllRenderers(Texture* texture)
{
    // The next link is read after ReleaseTexture returns, so an override must not destroy the
    // renderer it runs on.
    for (Renderer* r = Renderer::GetFirst(); r; r = r->GetNextRenderer()) r->ReleaseTexture(texture);
}

void ReleaseProgramInAllRenderers(Shader* shader)
{
    for (Renderer* r = Renderer::GetFirst(); r; r = r->GetNextRenderer()) r->ReleaseProgram(shader);
}

void Renderer::ReleaseTexture(Texture*) {}

namespace {

// `release` on the spatial and, for a node, on every child in child order, depth first.
template <class Release>
void ForEachInScene(Spatial* spatial, Release release)
{
    // Ends the recursion for an empty child slot as well as for a null root.
    if (!spatial) return;
    release(*spatial);
    if (auto* node = As<Node>(spatial)) {
        for (std::int32_t i = 0; i < node->GetQuantity(); ++i) ForEachInScene(node->GetChild(i).Get(), release);
    }
}

}  // namespace

void ReleaseScenePrograms(Renderer& renderer, Spatial* spatial)
{
    // Nothing filters duplicates: a shader shared by three geometries is passed to ReleaseProgram
    // three times, so an override must accept a program it has already freed.
    ForEachInScene(spatial, [&](Spatial& s) {
        auto* geometry = As<Geometry>(&s);
        if (!geometry) return;
        if (geometry->GetVertexShader()) renderer.ReleaseProgram(geometry->GetVertexShader());
        if (geometry->GetPixelShader()) renderer.ReleaseProgram(geometry->GetPixelShader());
    });
}

void ReleaseSceneTextures(Renderer& renderer, Spatial* spatial)
{
    ForEachInScene(spatial, [&](Spatial& s) {
        // This is the state listed on the spatial itself, not a collapsed one, so nodes are
        // examined as well as geometry. The counted pointer keeps the state alive through the
        // loop.
        Pointer<RenderState> listed = s.GetRenderState(RenderState::TEXTURE);
        if (auto* textures = As<TextureState>(listed.Get())) {
            for (std::int32_t i = 0; i < TextureState::SLOT_QUANTITY; ++i)
                if (Texture* texture = textures->GetTexture(i)) renderer.ReleaseTexture(texture);
        }
    });
}

namespace {

using Setter = void (*)(Renderer&, RenderState*);

template <class T, void (Renderer::*Set)(T*)>
void Apply(Renderer& renderer, RenderState* state)
{
    (renderer.*Set)(As<T>(state));
}

// Indexed by StateType, so the entries must stand in the enum's order. A new type needs its setter
// here and an entry in both order arrays below; a type left out of an order array is never applied
// by that path.
constexpr Setter kSetters[RenderState::TYPE_QUANTITY] = {
    Apply<AlphaState, &Renderer::SetAlphaState>,
    Apply<DitherState, &Renderer::SetDitherState>,
    Apply<CullState, &Renderer::SetCullState>,
    Apply<FogState, &Renderer::SetFogState>,
    Apply<LightState, &Renderer::SetLightState>,
    Apply<MaterialState, &Renderer::SetMaterialState>,
    Apply<PolygonOffsetState, &Renderer::SetPolygonOffsetState>,
    Apply<ShadeState, &Renderer::SetShadeState>,
    Apply<TextureState, &Renderer::SetTextureState>,
    Apply<VertexColorState, &Renderer::SetVertexColorState>,
    Apply<WireframeState, &Renderer::SetWireframeState>,
    Apply<ZBufferState, &Renderer::SetZBufferState>,
    Apply<CgFXState, &Renderer::SetCgFXState>,
};

// The setters of the types in the order given, each with the state `stateOf` gives for its type.
template <std::size_t N, class StateOf>
void ApplyInOrder(Renderer& renderer, const std::int32_t (&order)[N], StateOf stateOf)
{
    // The lock is read once, before the loop, while the two skip flags are tested at each type. A
    // skipped type keeps whatever state the renderer had in force.
    if (renderer.statesLocked) return;
    for (std::int32_t t : order) {
        if ((t == RenderState::ALPHA && renderer.skipAlpha) || (t == RenderState::TEXTURE && renderer.skipTexture))
            continue;
        kSetters[t](renderer, stateOf(t));
    }
}

constexpr std::int32_t kTypeOrder[] = {
    RenderState::ALPHA, RenderState::DITHER,  RenderState::CULL,         RenderState::FOG,
    RenderState::LIGHT, RenderState::MATERIAL, RenderState::POLYGON_OFFSET, RenderState::SHADE,
    RenderState::TEXTURE, RenderState::VERTEX_COLOR, RenderState::WIREFRAME, RenderState::ZBUFFER,
    RenderState::CGFX,
};
// The defaults go in the setters' order, which puts culling before dithering.
constexpr std::int32_t kSetterOrder[] = {
    RenderState::ALPHA, RenderState::CULL,    RenderState::DITHER,       RenderState::FOG,
    RenderState::LIGHT, RenderState::MATERIAL, RenderState::POLYGON_OFFSET, RenderState::SHADE,
    RenderState::TEXTURE, RenderState::VERTEX_COLOR, RenderState::WIREFRAME, RenderState::ZBUFFER,
    RenderState::CGFX,
};

}  // namespace

void ApplyRenderStates(Renderer& renderer, const RenderStateArray& states)
{
    ApplyInOrder(renderer, kTypeOrder, [&](std::int32_t t) { return states[t].Get(); });
}

void Renderer::InitializeState()
{
    // The first use of the defaults registers them. A type without a default still has its setter
    // called, with null.
    ApplyInOrder(*this, kSetterOrder, [](std::int32_t t) { return GetDefaultState(t); });
}

void Renderer::DrawScene(Spatial& scene)
{
    if (m_camera) Spatial::DrawIfVisible(*this, scene);
}

void BindGeometryShaders(Renderer& renderer, Geometry* geometry)
{
    // A missing shader is passed on as null, so a program bound for an earlier geometry does not
    // stay in force for this one.
    renderer.SetVertexProgram(geometry ? geometry->GetVertexShader() : nullptr);
    renderer.SetPixelProgram(geometry ? geometry->GetPixelShader() : nullptr);
}

void UploadGeometryShaderConstants(Renderer& renderer, Geometry* geometry)
{
    if (!geometry) return;
    // Both sides are compared as the common base Shader, and null equals null. A geometry with a
    // vertex shader V and no pixel shader therefore passes when V is current and no pixel program
    // is, and then only the vertex constants are uploaded.
    if (static_cast<Shader*>(geometry->GetVertexShader()) != static_cast<Shader*>(renderer.currentVertexProgram) ||
        static_cast<Shader*>(geometry->GetPixelShader()) != static_cast<Shader*>(renderer.currentPixelProgram))
        return;
    if (renderer.currentVertexProgram) renderer.SetVertexShaderConstants(geometry->GetVertexShaderConstants(), geometry);
    if (renderer.currentPixelProgram) renderer.SetPixelShaderConstants(geometry->GetPixelShaderConstants(), geometry);
}

void DrawScreenPolygonWithStates(Renderer& renderer, ScreenPolygon& polygon)
{
    TriMesh* mesh = polygon.GetMesh();
    // Entry 0, the alpha state, stands for the whole array: while it is null the mesh counts as
    // not yet collapsed, and the polygon is drawn with the programs and states already in force.
    if (mesh && mesh->GetCollapsedStates()[0]) {
        BindGeometryShaders(renderer, mesh);
        ApplyRenderStates(renderer, mesh->GetCollapsedStates());
    }
    renderer.DrawScreenPolygon(polygon);
}

Pointer<Camera> Renderer::SetCamera(Camera* camera)
{
    // Holding the old camera here keeps it alive across the assignment, even when the renderer had
    // the last reference; the caller then decides how long it lives.
    Pointer<Camera> previous = m_camera;
    m_camera = camera;
    return previous;
}

Pointer<Camera> Renderer::GetCamera() const { return m_camera; }

namespace {

constexpr std::int32_t MAX_CLAIMED_UNITS = 4;

// The units a claim may take: the renderer's own, at most four.
std::int32_t ClaimableUnits(const Renderer& renderer)
{
    // A count of 8 gives 4 and a count of 2 gives 2; with 0, as before the capabilities are
    // queried, every claim fails.
    return std::clamp(renderer.textureUnitCount, 0, MAX_CLAIMED_UNITS);
}

// Shifting a 32-bit value by 32 or more, or by a negative amount, is undefined, so such units give
// 0, which leaves the mask as it was in both claim and release.
std::uint32_t UnitBit(std::int32_t unit) { return unit >= 0 && unit < 32 ? 1u << unit : 0u; }

}  // namespace

std::int32_t ClaimTextureUnit(std::int32_t unit, Renderer& renderer)
{
    const std::int32_t units = ClaimableUnits(renderer);
    if (unit < 0) {
        // Searches downward from the highest unit. With 4 units and mask 1000 in binary, unit 3 is
        // taken, so unit 2 is returned and the mask becomes 1100.
        for (unit = units - 1; unit >= 0 && IsTextureUnitClaimed(renderer, unit); --unit) {}
        if (unit < 0) return -1;
    } else if (unit >= units || IsTextureUnitClaimed(renderer, unit)) {
        return -1;
    }
    renderer.textureUnitMask |= UnitBit(unit);
    return unit;
}

// No owner is recorded, so a release frees the unit whoever claimed it; releasing a free unit
// changes nothing.
void ReleaseTextureUnit(Renderer& renderer, std::int32_t unit) { renderer.textureUnitMask &= ~UnitBit(unit); }

void Renderer::SetPosition(std::int32_t x, std::int32_t y)
{
    if (x < 0 || y < 0) return;
    m_x = x;
    m_y = y;
}

void Renderer::Resize(std::int32_t width, std::int32_t height)
{
    if (width > 0 && height > 0) StoreSize(width, height);
}

void Renderer::StoreSize(std::int32_t width, std::int32_t height)
{
    m_width = width;
    m_height = height;
    // The new size is stored first, so a resize hook that reads it back from the renderer sees the
    // new values.
    if (m_camera) m_camera->OnResize(width, height);
}

void Renderer::SetViewport(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    // Right and bottom are exclusive: (10, 20, 650, 500) gives 640 x 480 at (10, 20). An empty or
    // reversed rectangle leaves position and size untouched.
    const std::int32_t width = right - left;
    const std::int32_t height = bottom - top;
    if (width <= 0 || height <= 0) return;
    m_x = left;
    m_y = top;
    // StoreSize is called directly, so an override of the virtual Resize does not run for a
    // viewport change.
    StoreSize(width, height);
}

std::int32_t Renderer::GetMemoryUsed() const { return MemoryAs<Renderer>(); }

std::unique_ptr<StringTree> Renderer::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<Renderer>(*this);
    // The first count covers the four strings and the third the children, so a field added below
    // must raise the matching count. The camera's child slot exists only when there is a camera.
    auto tree = std::make_unique<StringTree>(4, 1, m_camera ? 2 : 1, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetString(1, FormatInt("width =", m_width));
    tree->SetString(2, FormatInt("height =", m_height));
    tree->SetString(3, FormatColorRGB("background color =", m_background));
    tree->SetChild(0, StringTree::Collapsed<Object>(*this));
    if (m_camera) tree->SetChild(1, m_camera->DumpFields(false));
    return tree;
}

Object* Renderer::GetObjectByName(const char* name)
{
    // The renderer's own match wins over one reached through the camera.
    if (Object* found = Object::GetObjectByName(name)) return found;
    return m_camera ? m_camera->GetObjectByName(name) : nullptr;
}

void Renderer::GetAllObjectsByName(const char* name, std::vector<Object*>& found)
{
    Object::GetAllObjectsByName(name, found);
    if (m_camera) m_camera->GetAllObjectsByName(name, found);
}

}  // namespace Vesk
