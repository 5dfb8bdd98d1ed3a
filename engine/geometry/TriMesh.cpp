/*
 * Holds a triangle list over Geometry's vertex arrays and lets it be drawn, picked, streamed and
 * given smooth normals. Pick and UpdateModelNormals reach a triangle through GetTriangleIndices,
 * which refuses an index outside its container, so a triangle count larger than the data ends
 * their loops instead of reading past the arrays. Drawing passes through the bound mesh of
 * EffectState, shared by all meshes, which DrawMesh sets for the renderer call and then puts back.
 * Load, Link and Save have to agree on the place of the one link this class adds, the index
 * container.
 */
#include "engine/geometry/TriMesh.h"

#include "engine/core/Formatters.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "engine/effects/EffectState.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace Vesk {

constinit const TypeRecord TriMesh::TYPE("TriMesh", &Geometry::TYPE);

TriMesh::TriMesh() : m_indices(new SmartIntDataContainer) {}

TriMesh::TriMesh(std::int32_t vertexQuantity, SmartVector3fDataContainer* vertices, SmartVector3fDataContainer* normals,
                 SmartColorRGBDataContainer* colors, SmartVector2fDataContainer* textures0,
                 std::int32_t triangleQuantity, SmartIntDataContainer* indices, SmartVector2fDataContainer* textures1,
                 SmartVector2fDataContainer* textures2, SmartVector2fDataContainer* textures3,
                 SmartVector2fDataContainer* bumpTextures)
    : Geometry(vertexQuantity, vertices, normals, colors, textures0, textures1, textures2, textures3, bumpTextures),
      m_triangleQuantity(triangleQuantity), m_indices(indices)
{
}

TriMesh::~TriMesh() = default;

// ---------------------------------------------------------------- scene stream

void TriMesh::Load(Stream& stream, StreamLink& link)
{
    // The fields must be read in the order Save writes them: the base's, the count, the index
    // link. Link resolves that link later, so the indices cannot be used straight after Load.
    Geometry::Load(stream, link);
    stream.Read(m_triangleQuantity);
    stream.ReadLink(link);
}

void TriMesh::Link(Stream& stream, StreamLink& link)
{
    Geometry::Link(stream, link);
    stream.LinkOwned(link, m_indices, *this);
}

bool TriMesh::Register(Stream& stream)
{
    if (!Geometry::Register(stream)) return false;
    stream.RegisterRef(m_indices);
    return true;
}

void TriMesh::Save(Stream& stream) const
{
    Geometry::Save(stream);
    stream.Write(m_triangleQuantity);
    stream.WriteLink(m_indices);
}

// Four bytes for the triangle count and four for the index link.
std::int32_t TriMesh::GetDiskUsed() const { return Geometry::GetDiskUsed() + 8; }

std::int32_t TriMesh::GetMemoryUsed() const
{
    return Geometry::GetMemoryUsed() + static_cast<std::int32_t>(sizeof(TriMesh) - sizeof(Geometry));
}

void TriMesh::VisitOwned(const std::function<void(const Object*)>& visit) const
{
    Geometry::VisitOwned(visit);
    if (m_indices) visit(m_indices.Get());
}

std::unique_ptr<StringTree> TriMesh::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<TriMesh>(*this);
    auto tree = std::make_unique<StringTree>(2, 1, m_indices ? 2 : 1, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetString(1, FormatInt("triangle quantity =", m_triangleQuantity));
    tree->SetChild(0, StringTree::Collapsed<Geometry>(*this));
    if (m_indices) tree->SetChild(1, m_indices->DumpFields(false));
    return tree;
}

Object* TriMesh::Copy() const
{
    // The containers are shared, not cloned, so writing a vertex or an index through the copy
    // changes this mesh too. The effect host is not passed on; the copy starts without one.
    return new TriMesh(GetVertexQuantity(), GetVertices(), GetNormalContainer(), GetColorContainer(), GetTextures(0),
                       m_triangleQuantity, m_indices.Get(), new SmartVector2fDataContainer,
                       new SmartVector2fDataContainer, new SmartVector2fDataContainer, new SmartVector2fDataContainer);
}

// ---------------------------------------------------------------- arrays

void TriMesh::SetArrays(std::int32_t vertexQuantity, SmartVector3fDataContainer* vertices,
                        SmartVector3fDataContainer* normals, SmartColorRGBDataContainer* colors,
                        SmartVector2fDataContainer* textures0, std::int32_t triangleQuantity,
                        SmartIntDataContainer* indices, SmartVector2fDataContainer* textures1,
                        SmartVector2fDataContainer* textures2, SmartVector2fDataContainer* textures3,
                        SmartVector2fDataContainer* bumpTextures)
{
    Geometry::SetArrays(vertexQuantity, vertices, normals, colors, textures0, textures1, textures2, textures3,
                        bumpTextures);
    m_indices = indices;
    m_triangleQuantity = triangleQuantity;
}

void TriMesh::Reallocate(std::int32_t vertexQuantity, std::int32_t triangleQuantity)
{
    Geometry::Reallocate(vertexQuantity);
    m_triangleQuantity = triangleQuantity;
    m_indices = triangleQuantity > 0 ? new SmartIntDataContainer(3 * triangleQuantity) : nullptr;
}

bool TriMesh::GetTriangleIndices(std::int32_t i, std::int32_t& i0, std::int32_t& i1, std::int32_t& i2) const
{
    // With i not negative, 3 * i + 2 is the highest of the triangle's three slots, so one test
    // covers them all. The count alone is not enough, because it is stored apart from the
    // container and can exceed what that holds.
    if (!m_indices || i < 0 || i >= m_triangleQuantity || !m_indices->Contains(3 * i + 2)) return false;
    const SmartVector3fDataContainer* vertices = GetVertices();
    const std::int32_t a = (*m_indices)[3 * i], b = (*m_indices)[3 * i + 1], c = (*m_indices)[3 * i + 2];
    if (!vertices || !vertices->Contains(a) || !vertices->Contains(b) || !vertices->Contains(c)) return false;
    i0 = a, i1 = b, i2 = c;
    return true;
}

bool TriMesh::GetTriangle(std::int32_t i, Vector3& p0, Vector3& p1, Vector3& p2) const
{
    std::int32_t a, b, c;
    if (!GetTriangleIndices(i, a, b, c)) return false;
    const SmartVector3fDataContainer& v = *GetVertices();
    p0 = v[a], p1 = v[b], p2 = v[c];
    return true;
}

// ---------------------------------------------------------------- draw, pick, normals

// The effects draw from this mesh's arrays unless one binds its own; nested draws (an effect
// drawing another mesh) get the outer arrays back afterwards.
void TriMesh::Draw(Renderer& renderer)
{
    Geometry::Draw(renderer);
    DrawMesh(renderer);
}

void TriMesh::DrawMesh(Renderer& renderer)
{
    const TriMesh* outerMesh = EffectState::GetBoundMesh();
    const std::int32_t outerCount = EffectState::GetBoundElementCount();
    // Set before the renderer call because the effects look up their arrays through this binding.
    // The outer mesh and its element count were taken first, as this call overwrites both.
    EffectState::SetBoundMesh(this, GetArrayElementCount());
    renderer.DrawTriMesh(*this);
    EffectState::SetBoundMesh(outerMesh, outerCount);
}

void TriMesh::DrawEffects(Renderer& renderer)
{
    Geometry::DrawEffects(renderer);
    // A host's effects run here, inside the mesh's own draw, which is how a curved surface gets
    // its effects drawn from its tessellation.
    if (m_effectHost) m_effectHost->DrawEffects(renderer);
}

void TriMesh::Pick(const Vector3& origin, const Vector3& direction, PickArray& results)
{
    if (WorldScale() == 0.0f) return;  // a frame collapsed to a point has no model space
    const float inverseScale = 1.0f / WorldScale();
    // Undoes the world frame: translation, then rotation by the transpose, then scale. The
    // direction is divided by the scale as well, so the ray parameter found in model space is the
    // same number in world space, in units of the given direction's length.
    const Vector3 o = WorldRotate().TransposeTimes(origin - WorldTranslate()) * inverseScale;
    const Vector3 d = WorldRotate().TransposeTimes(direction) * inverseScale;
    for (std::int32_t i = 0; i < m_triangleQuantity; ++i) {
        Vector3 v0, v1, v2;
        if (!GetTriangle(i, v0, v1, v2)) return;
        const Vector3 e1 = v1 - v0, e2 = v2 - v0;
        // The solution of o + t d = v0 + b1 e1 + b2 e2 by triple products: u, v and w below are
        // b1, b2 and t, each still multiplied by the absolute value of dn. The division therefore
        // waits until the hit is certain.
        const Vector3 n = e1.Cross(e2);
        const Vector3 q = o - v0;
        float dn = d.Dot(n);
        float sign;
        // Taking the sign out of dn lets both faces of a triangle be hit with the same tests. A
        // triangle without area has a zero n and is skipped like a parallel one.
        if (dn > 1e-6f) {
            sign = 1.0f;
        } else if (dn < -1e-6f) {
            sign = -1.0f;
            dn = -dn;
        } else {
            continue;  // parallel to the triangle's plane
        }
        const float u = sign * d.Dot(q.Cross(e2));
        if (u < 0.0f) continue;
        const float v = sign * d.Dot(e1.Cross(q));
        if (v < 0.0f || u + v > dn) continue;
        const float w = -sign * q.Dot(n);
        if (w < 0.0f) continue;  // behind the origin
        const float r = 1.0f / dn;
        const float b1 = u * r, b2 = v * r;
        // For corners (0,0,0), (1,0,0), (0,1,0), origin (0.25,0.25,1) and direction (0,0,-1), sign
        // is -1 and dn becomes 1; u and v are 0.25 and w is 1, so t is 1 and the weights are 0.5,
        // 0.25, 0.25.
        results.push_back(std::make_unique<PickRecord>(this, w * r, i, 1.0f - b1 - b2, b1, b2));
    }
}

void TriMesh::UpdateModelNormals()
{
    const std::int32_t quantity = GetVertexQuantity();
    SmartVector3fDataContainer* normals = GetNormalContainer();
    if (!normals || normals->IsEmpty()) {
        normals = new SmartVector3fDataContainer(quantity);
        SetNormalContainer(normals);
    }
    const std::int32_t count = std::min(quantity, normals->GetQuantity());
    // An existing container is cleared and refilled in place, so a mesh that shares it, such as
    // one made by Copy, sees the new normals too.
    for (std::int32_t i = 0; i < count; ++i) (*normals)[i] = Vector3();
    const SmartVector3fDataContainer* vertices = GetVertices();
    for (std::int32_t t = 0; t < m_triangleQuantity; ++t) {
        std::int32_t a, b, c;
        if (!GetTriangleIndices(t, a, b, c) || !normals->Contains(a) || !normals->Contains(b) || !normals->Contains(c))
            break;
        // The cross product is as long as twice the triangle's area, so large triangles pull a
        // shared vertex's normal more than small ones.
        const Vector3 n = ((*vertices)[b] - (*vertices)[a]).Cross((*vertices)[c] - (*vertices)[a]);
        (*normals)[a] += n;
        (*normals)[b] += n;
        (*normals)[c] += n;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        Vector3& n = (*normals)[i];
        const float length = n.Length();
        // The limit avoids dividing by zero at a vertex that is unused or whose face normals
        // cancel out.
        if (length > 1e-6f) n = {n.x / length, n.y / length, n.z / length};
    }
}

}  // namespace Vesk
