/*
 * Implements two kinds of geometry that use their vertices in order: a chain of line segments and
 * a set of points. Both keep an index list that counts up from 0, one index per vertex; it is not
 * streamed, and Load rebuilds it once Geometry has read the quantity. Both let Geometry's Draw
 * apply the collapsed states before they make their own renderer call. The chain also derives
 * normals from its bends, which go stale when vertices move until UpdateModelNormals runs.
 */
#include "engine/geometry/Polyline.h"

#include "engine/core/Formatters.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "engine/render/Renderer.h"

#include <numeric>

namespace Vesk {

constinit const TypeRecord Polyline::TYPE("Polyline", &Geometry::TYPE);
constinit const TypeRecord Polypoint::TYPE("Polypoint", &Geometry::TYPE);

namespace {

// The vector divided by its length, or zero when the length is at most 2^-23.
Vector3 Unit(const Vector3& v)
{
    const float length = v.Length();
    // The test avoids dividing by a length near zero; a neighbour that coincides with the vertex
    // thus adds nothing to the bend.
    return length > 1.1920929e-7f ? v * (1.0f / length) : Vector3();
}

// Away from the inner side of the bend at `at` between its neighbours.
Vector3 Bend(const Vector3& before, const Vector3& at, const Vector3& after)
{
    // Both directions are made unit first, so a long segment does not outweigh a short one. With
    // neighbours (0, 0, 0) and (2, 0, 0) around (1, 1, 0) they add up to about (0, -1.41, 0), and
    // the result is (0, 1, 0), out of the corner.
    return Unit(-(Unit(before - at) + Unit(after - at)));
}

std::vector<std::int32_t> Identity(std::int32_t n)
{
    std::vector<std::int32_t> indices(static_cast<std::size_t>(std::max(n, 0)));
    std::iota(indices.begin(), indices.end(), 0);
    return indices;
}

Pointer<SmartVector2fDataContainer> Empty() { return new SmartVector2fDataContainer; }

}  // namespace

// ---------------------------------------------------------------- Polyline

Polyline::Polyline(std::int32_t vertexQuantity, SmartVector3fDataContainer* vertices,
                   SmartVector3fDataContainer* normals, SmartColorRGBDataContainer* colors,
                   SmartVector2fDataContainer* textures0, bool closed)
    : Geometry(vertexQuantity, vertices, normals, colors, textures0, Empty().Get(), Empty().Get(), Empty().Get(),
               Empty().Get()),
      m_closed(closed ? 1 : 0), m_activeQuantity(vertexQuantity)
{
    BuildIndices();
}

void Polyline::SetArrays(std::int32_t vertexQuantity, SmartVector3fDataContainer* vertices,
                         SmartVector3fDataContainer* normals, SmartColorRGBDataContainer* colors,
                         SmartVector2fDataContainer* textures0, bool closed)
{
    // The Empty() temporaries hold their containers until this call ends, by which time Geometry
    // has its own counted references.
    Geometry::SetArrays(vertexQuantity, vertices, normals, colors, textures0, Empty().Get(), Empty().Get(),
                        Empty().Get(), Empty().Get());
    m_closed = closed ? 1 : 0;
    BuildIndices();
}

void Polyline::BuildIndices()
{
    const std::vector<std::int32_t> indices = Identity(GetVertexQuantity());
    // A new container replaces the old one, so pointers from GetIndices must be fetched again. The
    // indices cover the vertex quantity, not the active quantity.
    m_indices = new SmartIntDataContainer(static_cast<std::int32_t>(indices.size()));
    std::copy(indices.begin(), indices.end(), m_indices->GetData());
}

bool Polyline::GetSegment(std::int32_t i, Vector3& p0, Vector3& p1) const
{
    const SmartVector3fDataContainer* v = GetVertices();
    const std::int32_t n = GetVertexQuantity();
    // For n = 4 and i = 3 a closed line wraps to 0, while an open one gets 4, which a container of
    // four entries does not hold, so the call returns false and leaves p0 and p1 alone.
    const std::int32_t next = i + 1 < n ? i + 1 : (m_closed ? 0 : n);
    if (!v || i < 0 || !v->Contains(i) || !v->Contains(next)) return false;
    p0 = (*v)[i];
    p1 = (*v)[next];
    return true;
}

void Polyline::UpdateModelNormals()
{
    SmartVector3fDataContainer* normals = GetNormalContainer();
    const SmartVector3fDataContainer* vertices = GetVertices();
    if (!normals || !vertices) return;
    // Only the vertices both containers hold take part.
    const std::int32_t n = std::min({GetVertexQuantity(), vertices->GetQuantity(), normals->GetQuantity()});
    const SmartVector3fDataContainer& V = *vertices;
    SmartVector3fDataContainer& N = *normals;
    for (std::int32_t i = 1; i + 1 < n; ++i) N[i] = Bend(V[i - 1], V[i], V[i + 1]);
    if (m_closed && n >= 2) {
        // The chain wraps, so the first and last vertices are each other's neighbours.
        N[0] = Bend(V[n - 1], V[0], V[1]);
        N[n - 1] = Bend(V[0], V[n - 1], V[n - 2]);
    } else {
        // The ends of an open line have one neighbour and no bend, so they copy the nearest inner
        // normal, which the loop above must have set: with four vertices N[0] takes N[1] and N[3]
        // takes N[2].
        if (normals->GetQuantity() > 1) N[0] = N[1];
        if (n >= 2) N[n - 1] = N[n - 2];
    }
}

void Polyline::Draw(Renderer& renderer)
{
    Geometry::Draw(renderer);
    renderer.DrawPolyline(*this);
}

void Polyline::Load(Stream& stream, StreamLink& link)
{
    Geometry::Load(stream, link);
    stream.Read(m_closed);
    m_closed = m_closed ? 1 : 0;
    // The indices follow the vertex quantity, whose vertices live in their own record.
    if (!Stream::WithinLinkedCount(GetVertexQuantity())) stream.Fail();
    else BuildIndices();
    stream.Read(m_activeQuantity);
}

void Polyline::Save(Stream& stream) const
{
    Geometry::Save(stream);
    // Load reads the fields in this order; the flag's 1 byte and the quantity's 4 are the 5 that
    // GetDiskUsed adds.
    stream.Write(m_closed);
    stream.Write(m_activeQuantity);
}

std::int32_t Polyline::GetMemoryUsed() const
{
    return Geometry::GetMemoryUsed() + static_cast<std::int32_t>(sizeof(Polyline) - sizeof(Geometry)) +
           4 * GetVertexQuantity();
}

std::unique_ptr<StringTree> Polyline::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<Polyline>(*this);
    auto tree = std::make_unique<StringTree>(2, 1, 1, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetString(1, FormatBool("closed =", m_closed));
    tree->SetChild(0, StringTree::Collapsed<Geometry>(*this));
    return tree;
}

// ---------------------------------------------------------------- Polypoint

Polypoint::Polypoint(std::int32_t vertexQuantity, SmartVector3fDataContainer* vertices,
                     SmartVector3fDataContainer* normals, SmartColorRGBDataContainer* colors,
                     SmartVector2fDataContainer* textures0)
    : Geometry(vertexQuantity, vertices, normals, colors, textures0, Empty().Get(), Empty().Get(), Empty().Get(),
               Empty().Get()),
      m_activeQuantity(vertexQuantity), m_indices(Identity(vertexQuantity))
{
}

void Polypoint::Draw(Renderer& renderer)
{
    Geometry::Draw(renderer);
    renderer.DrawPolypoint(*this);
}

void Polypoint::Load(Stream& stream, StreamLink& link)
{
    Geometry::Load(stream, link);
    stream.Read(m_activeQuantity);
    // The count comes from the stream and sizes the index list, so it is checked before the list
    // is allocated; on failure the old list stays.
    if (!Stream::WithinLinkedCount(GetVertexQuantity())) stream.Fail();
    else m_indices = Identity(GetVertexQuantity());
}

void Polypoint::Save(Stream& stream) const
{
    Geometry::Save(stream);
    stream.Write(m_activeQuantity);
}

std::int32_t Polypoint::GetMemoryUsed() const
{
    // The vector's elements lie outside the object, where sizeof misses them, so 4 bytes per index
    // are added.
    return Geometry::GetMemoryUsed() + static_cast<std::int32_t>(sizeof(Polypoint) - sizeof(Geometry)) +
           4 * GetVertexQuantity();
}

std::unique_ptr<StringTree> Polypoint::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<Polypoint>(*this);
    auto tree = std::make_unique<StringTree>(2, 1, 1, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetString(1, FormatInt("active =", m_activeQuantity));
    tree->SetChild(0, StringTree::Collapsed<Geometry>(*this));
    return tree;
}

}  // namespace Vesk
