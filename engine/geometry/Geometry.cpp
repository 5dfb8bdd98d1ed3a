/*
 * Holds the per-vertex data that drawable kinds share, carries it through the scene stream, and
 * derives the bounds, collapsed states and array limits a draw relies on. One helper walks the
 * eight containers in a fixed order, and linking, saving, registering, visiting and dumping go
 * through it. Loading takes two steps: Load reads numbers and container ids, then Link turns the
 * ids into objects. Before a draw the render states must be collapsed; Draw then binds the
 * programs and applies the states.
 */
#include "engine/geometry/Geometry.h"

#include "engine/core/Formatters.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace Vesk {

constinit const TypeRecord Geometry::TYPE("Geometry", &Spatial::TYPE);

Geometry::Geometry()
    : m_vertices(new SmartVector3fDataContainer), m_normals(new SmartVector3fDataContainer),
      m_colors(new SmartColorRGBDataContainer), m_bumpTextures(new SmartVector2fDataContainer)
{
    for (auto& set : m_textures) set = new SmartVector2fDataContainer;
}

Geometry::Geometry(std::int32_t vertexQuantity, SmartVector3fDataContainer* vertices, SmartVector3fDataContainer* normals,
                   SmartColorRGBDataContainer* colors, SmartVector2fDataContainer* textures0,
                   SmartVector2fDataContainer* textures1, SmartVector2fDataContainer* textures2,
                   SmartVector2fDataContainer* textures3, SmartVector2fDataContainer* bumpTextures)
    : m_vertexQuantity(vertexQuantity), m_vertices(vertices), m_normals(normals), m_colors(colors),
      m_textures{textures0, textures1, textures2, textures3}, m_bumpTextures(bumpTextures)
{
    // Tests the arguments, since an empty colour container counts as no colours. Such a container
    // is replaced and not filled, so another geometry sharing it sees no change.
    if (bumpTextures && !bumpTextures->IsEmpty() && (!colors || colors->IsEmpty()))
        m_colors = new SmartColorRGBDataContainer(vertexQuantity);
    // Inside this constructor the virtual call reaches Geometry's own version, even when a derived
    // kind is being built.
    UpdateModelBound();
}

Geometry::~Geometry() = default;

// The eight containers in stream order: vertices, normals, colours, texture sets 0 to 3, bump set.
template <class Self, class F>
void Geometry::ForEachContainer(Self& self, F&& f)
{
    // Save writes the container ids in this order and Link hands them out in it, so a changed
    // order would put loaded objects into the wrong members. The element types differ, so callers
    // pass generic lambdas.
    f(self.m_vertices);
    f(self.m_normals);
    f(self.m_colors);
    for (auto& set : self.m_textures) f(set);
    f(self.m_bumpTextures);
}

// ---------------------------------------------------------------- scene stream

void Geometry::Load(Stream& stream, StreamLink& link)
{
    Spatial::Load(stream, link);
    stream.Read(m_vertexQuantity);
    stream.Read(m_modelBound.center);
    stream.Read(m_modelBound.radius);
    // Only the ids are read here; the containers stay as they were until Link resolves them in the
    // same order.
    for (int i = 0; i < 8; ++i) stream.ReadLink(link);
}

void Geometry::Link(Stream& stream, StreamLink& link)
{
    Spatial::Link(stream, link);
    ForEachContainer(*this, [&](auto& container) { stream.LinkOwned(link, container, *this); });
}

bool Geometry::Register(Stream& stream)
{
    if (!Spatial::Register(stream)) return false;
    ForEachContainer(*this, [&](const auto& container) { stream.RegisterRef(container); });
    return true;
}

void Geometry::Save(Stream& stream) const
{
    Spatial::Save(stream);
    stream.Write(m_vertexQuantity);
    stream.Write(m_modelBound.center);
    stream.Write(m_modelBound.radius);
    ForEachContainer(*this, [&](const auto& container) { stream.WriteLink(container); });
}

// 4 bytes of quantity, 12 of centre, 4 of radius and eight ids of 4 make 52, matching what Save
// writes after Spatial's part.
std::int32_t Geometry::GetDiskUsed() const { return Spatial::GetDiskUsed() + 52; }

// The Spatial figure counts the render-state list it holds outside itself.
std::int32_t Geometry::GetMemoryUsed() const
{
    return Spatial::GetMemoryUsed() + static_cast<std::int32_t>(sizeof(Geometry) - sizeof(Spatial));
}

void Geometry::VisitOwned(const std::function<void(const Object*)>& visit) const
{
    Spatial::VisitOwned(visit);
    // A container shared by several geometries is visited once from each, so a visitor that adds
    // up sizes has to recognise repeats.
    ForEachContainer(*this, [&](const auto& container) {
        if (container) visit(container.Get());
    });
}

std::unique_ptr<StringTree> Geometry::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<Geometry>(*this);
    auto tree = std::make_unique<StringTree>(3, 1, 1, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetString(1, FormatBound("model bound =", m_modelBound));
    tree->SetString(2, FormatInt("vertex quantity =", m_vertexQuantity));
    tree->SetChild(0, StringTree::Collapsed<Spatial>(*this));
    int child = 1;
    ForEachContainer(*this, [&](const auto& container) {
        if (container && !container->IsEmpty()) tree->SetChild(child++, container->DumpFields(false));
    });
    return tree;
}

// ---------------------------------------------------------------- arrays and bounds

void Geometry::SetArrays(std::int32_t vertexQuantity, SmartVector3fDataContainer* vertices,
                         SmartVector3fDataContainer* normals, SmartColorRGBDataContainer* colors,
                         SmartVector2fDataContainer* textures0, SmartVector2fDataContainer* textures1,
                         SmartVector2fDataContainer* textures2, SmartVector2fDataContainer* textures3,
                         SmartVector2fDataContainer* bumpTextures)
{
    m_vertexQuantity = vertexQuantity;
    // Compared before the assignment below, which would make both sides equal. Handing in the same
    // container again keeps the old bound, so vertices changed in place need a call of
    // UpdateModelBound.
    const bool newVertices = m_vertices.Get() != vertices;
    m_vertices = vertices;
    m_normals = normals;
    m_colors = colors;
    m_textures[0] = textures0;
    m_textures[1] = textures1;
    m_textures[2] = textures2;
    m_textures[3] = textures3;
    m_bumpTextures = bumpTextures;
    if (newVertices && vertices && !vertices->IsEmpty()) UpdateModelBound();
}

void Geometry::Reallocate(std::int32_t vertexQuantity)
{
    m_vertexQuantity = vertexQuantity;
    const bool make = vertexQuantity > 0;
    m_vertices = make ? new SmartVector3fDataContainer(vertexQuantity) : nullptr;
    m_normals = make ? new SmartVector3fDataContainer(vertexQuantity) : nullptr;
    m_colors = make ? new SmartColorRGBDataContainer(vertexQuantity) : nullptr;
    for (auto& set : m_textures) set = make ? new SmartVector2fDataContainer(vertexQuantity) : nullptr;
    m_bumpTextures = make ? new SmartVector2fDataContainer(vertexQuantity) : nullptr;
}

SmartVector2fDataContainer* Geometry::GetTextures(std::int32_t set) const
{
    return set >= 0 && set < TEXTURE_SETS ? m_textures[set].Get() : nullptr;
}

Vector3* Geometry::GetNormals() const { return m_normals && !m_normals->IsEmpty() ? m_normals->GetData() : nullptr; }

ColorRGB* Geometry::GetColors() const { return m_colors && !m_colors->IsEmpty() ? m_colors->GetData() : nullptr; }

std::int32_t Geometry::GetArrayElementCount() const
{
    // Starts from the vertices, so missing or empty vertices give 0 whatever else is present. With
    // 100 vertices, 80 normals and an empty colour container the result is 80.
    std::int32_t count = m_vertices ? m_vertices->GetQuantity() : 0;
    ForEachContainer(*this, [&](const auto& container) {
        if (container && !container->IsEmpty()) count = std::min(count, container->GetQuantity());
    });
    return count;
}

void Geometry::UpdateModelBound()
{
    // A quantity above the container's size is cut to it: 50 with 30 entries uses 30 points.
    const std::int32_t count = m_vertices ? std::min(m_vertexQuantity, m_vertices->GetQuantity()) : 0;
    m_modelBound = BoundingSphere::ContainPoints(count, m_vertices ? m_vertices->GetData() : nullptr);
}

void Geometry::UpdateWorldBound() { SetWorldBoundFromModel(m_modelBound); }

// ---------------------------------------------------------------- states and draw

void Geometry::UpdateRenderStates(RenderStateStack& stack) { RenderState::CollapseStack(stack, m_states); }

void Geometry::UpdateWorldTransform(float time)
{
    Spatial::UpdateWorldTransform(time);
    if (m_worldSpaceVertices) SetWorldMatrix(Matrix4::Identity());
}

void Geometry::SetVertexShader(VertexShader* shader)
{
    m_vertexShader = shader;
    // Each call copies anew, even for the same shader, so values filled in earlier are lost and
    // pointers from GetVertexShaderConstants must be fetched again.
    m_vertexConstants = Shader::CopyConstants(shader);
}

void Geometry::SetPixelShader(PixelShader* shader)
{
    m_pixelShader = shader;
    m_pixelConstants = Shader::CopyConstants(shader);
}

void Geometry::Draw(Renderer& renderer)
{
    // Slot 0 alone shows whether a collapse has happened, since one fills the slots of all types.
    // The return leaves only this function: a derived Draw still goes on to its renderer call.
    if (!m_states[0]) return;
    BindGeometryShaders(renderer, this);
    ApplyRenderStates(renderer, m_states);
}

}  // namespace Vesk
