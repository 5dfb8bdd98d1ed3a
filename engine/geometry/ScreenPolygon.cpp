/*
 * Builds a triangle fan from an ordered ring of vertices, keeps it in one mesh and passes the
 * engine's naming, streaming and dump calls on to that mesh. A default-constructed polygon has no
 * mesh until Link supplies one, so the lookups, the visitor and the dump test the pointer first.
 * Streaming runs through Load and Link on the way in and Register and Save on the way out, with
 * Object's part first in each.
 */
#include "engine/geometry/ScreenPolygon.h"

#include "engine/core/Formatters.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "engine/render/Renderer.h"

namespace Vesk {

constinit const TypeRecord ScreenPolygon::TYPE("ScreenPolygon", &Object::TYPE);

ScreenPolygon::ScreenPolygon(std::int32_t vertexQuantity, SmartVector3fDataContainer* vertices,
                             SmartVector3fDataContainer* normals, SmartColorRGBDataContainer* colors,
                             SmartVector2fDataContainer* textures0, SmartVector2fDataContainer* textures1,
                             SmartVector2fDataContainer* textures2, SmartVector2fDataContainer* textures3,
                             SmartVector2fDataContainer* bumpTextures)
{
    // The clamp keeps a count of 0, 1 or 2 from producing a negative index count.
    const std::int32_t triangles = std::max(vertexQuantity - 2, 0);
    auto* indices = new SmartIntDataContainer(3 * triangles);
    // Vertex 0 belongs to the whole fan: five vertices give (0,1,2), (0,2,3) and (0,3,4), so the
    // triangles keep the winding of the outline.
    for (std::int32_t i = 1; i <= triangles; ++i) {
        (*indices)[3 * (i - 1)] = 0;
        (*indices)[3 * (i - 1) + 1] = i;
        (*indices)[3 * (i - 1) + 2] = i + 1;
    }
    m_mesh = new TriMesh(vertexQuantity, vertices, normals, colors, textures0, triangles, indices, textures1, textures2,
                         textures3, bumpTextures);
}

void ScreenPolygon::Draw(Renderer& renderer) { DrawScreenPolygonWithStates(renderer, *this); }

Object* ScreenPolygon::GetObjectByName(const char* name)
{
    if (Object* found = Object::GetObjectByName(name)) return found;
    return m_mesh ? m_mesh->GetObjectByName(name) : nullptr;
}

void ScreenPolygon::GetAllObjectsByName(const char* name, std::vector<Object*>& found)
{
    Object::GetAllObjectsByName(name, found);
    if (m_mesh) m_mesh->GetAllObjectsByName(name, found);
}

void ScreenPolygon::Load(Stream& stream, StreamLink& link)
{
    Object::Load(stream, link);
    // The link is read where Save writes it, straight after Object's data; another order would
    // shift the reads that follow.
    stream.ReadLink(link);
}

void ScreenPolygon::Link(Stream& stream, StreamLink& link)
{
    Object::Link(stream, link);
    stream.LinkOwned(link, m_mesh, *this);
}

bool ScreenPolygon::Register(Stream& stream)
{
    if (!Object::Register(stream)) return false;
    stream.RegisterRef(m_mesh);
    return true;
}

void ScreenPolygon::Save(Stream& stream) const
{
    Object::Save(stream);
    stream.WriteLink(m_mesh);
}

std::int32_t ScreenPolygon::GetMemoryUsed() const { return MemoryAs<ScreenPolygon>(); }

void ScreenPolygon::VisitOwned(const std::function<void(const Object*)>& visit) const
{
    Object::VisitOwned(visit);
    if (m_mesh) visit(m_mesh.Get());
}

std::unique_ptr<StringTree> ScreenPolygon::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<ScreenPolygon>(*this);
    // The child count is fixed here, so slot 1 may be filled only when the mesh exists.
    auto tree = std::make_unique<StringTree>(1, 1, m_mesh ? 2 : 1, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetChild(0, StringTree::Collapsed<Object>(*this));
    if (m_mesh) tree->SetChild(1, m_mesh->DumpFields(false));
    return tree;
}

}  // namespace Vesk
