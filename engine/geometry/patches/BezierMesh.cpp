/*
 * Keeps the control points of a set of Bezier patches in its own Geometry arrays and the surface
 * made from them in a separate triangle mesh. SetTessellationLevel sizes that mesh for all patches
 * together and has them fill it one after another, in patch order. Pick later depends on that
 * order, and on the stored level, to tell which patch a triangle came from. World matrix, bound
 * and render states are handed on to the inner mesh, which does the drawing and runs this object's
 * effects as their host. A loaded object is ready after Load, Link and AfterLink, in that order.
 */
#include "engine/geometry/patches/BezierMesh.h"

#include "engine/core/Formatters.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "foundation/BoundingSphere.h"

#include <cstdint>
#include <limits>

namespace Vesk {

constinit const TypeRecord BezierMesh::TYPE("BezierMesh", &Geometry::TYPE);

BezierMesh::BezierMesh() = default;

BezierMesh::BezierMesh(std::int32_t controlQuantity, SmartVector3fDataContainer* controlPoints, bool normalsWanted,
                       SmartColorRGBDataContainer* controlColors, SmartVector2fDataContainer* controlTextures,
                       std::vector<Pointer<BezierPatch>> patches)
    : Geometry(controlQuantity, controlPoints, new SmartVector3fDataContainer, controlColors, controlTextures,
               new SmartVector2fDataContainer, new SmartVector2fDataContainer, new SmartVector2fDataContainer,
               new SmartVector2fDataContainer),
      m_patches(std::move(patches)), m_mesh(new TriMesh), m_normalsWanted(normalsWanted)
{
    // The host link is a plain pointer back to this object, so the destructor has to clear it.
    m_mesh->SetEffectHost(this);
    // Null patches go before the first tessellation, because the loops over the patches call
    // through them without a check.
    std::erase_if(m_patches, [](const Pointer<BezierPatch>& p) { return !p; });
    SetTessellationLevel(0);
}

BezierMesh::~BezierMesh()
{
    // Someone may still hold the tessellation.
    if (m_mesh && m_mesh->GetEffectHost() == this) m_mesh->SetEffectHost(nullptr);
}

BezierPatch* BezierMesh::GetPatch(std::int32_t i) const
{
    return i >= 0 && i < GetPatchQuantity() ? m_patches[static_cast<std::size_t>(i)].Get() : nullptr;
}

TriMesh* BezierMesh::GetMesh() const { return m_mesh.Get(); }

// ---------------------------------------------------------------- tessellation

bool BezierMesh::GetQuantities(std::int32_t level, std::int32_t& vertexQuantity, std::int32_t& triangleQuantity) const
{
    // Zeroed first, so a caller that gets false finds zero quantities and not old values.
    vertexQuantity = triangleQuantity = 0;
    if (level < 0 || level > BezierPatch::MAX_LEVEL) return false;
    // Summed in 64 bits, since counts that fit one by one can overflow 32 bits together. The limit
    // comes to 715,827,882 triangles.
    std::int64_t vertices = 0, triangles = 0;
    for (const Pointer<BezierPatch>& patch : m_patches) {
        vertices += patch->GetVerticesPerPatch(level);
        triangles += patch->GetTrianglesPerPatch(level);
    }
    // Three indices a triangle must fit the index container's 32-bit count.
    const bool fits = 3 * triangles <= std::numeric_limits<std::int32_t>::max() &&
                      vertices <= std::numeric_limits<std::int32_t>::max();
    if (!fits) return false;
    vertexQuantity = static_cast<std::int32_t>(vertices);
    triangleQuantity = static_cast<std::int32_t>(triangles);
    return true;
}

namespace {

// The element type is taken from GetData inside decltype, which evaluates nothing, so a null
// container is not touched and simply gives an empty span. Naming a const container type as the
// argument selects its const access.
template <class C>
auto Span(C* container)
{
    using T = std::remove_reference_t<decltype(*container->GetData())>;
    return container ? std::span<T>(container->GetData(), static_cast<std::size_t>(container->GetQuantity()))
                     : std::span<T>();
}

}  // namespace

// False has two meanings. Without a mesh, or when the quantities do not fit, the old level and
// tessellation stay; when a patch fails to tessellate, the new level and the new arrays are
// already in place.
bool BezierMesh::SetTessellationLevel(std::int32_t level)
{
    if (!m_mesh) return false;
    level = std::clamp(level, 0, BezierPatch::MAX_LEVEL);
    std::int32_t vertices = 0, triangles = 0;
    if (!GetQuantities(level, vertices, triangles)) return false;
    // Stored only once the quantities are known to fit, because Pick divides the mesh's triangles
    // among the patches by this level.
    m_level = level;
    m_mesh->Reallocate(vertices, triangles);
    // Hands the mesh its own containers back with null in place of the normals. AfterLink reads
    // that null in a loaded mesh as the sign that normals are not wanted.
    if (!m_normalsWanted && vertices > 0)
        m_mesh->SetArrays(vertices, m_mesh->GetVertices(), nullptr, m_mesh->GetColorContainer(),
                          m_mesh->GetTextures(0), triangles, m_mesh->GetIndices(), m_mesh->GetTextures(1),
                          m_mesh->GetTextures(2), m_mesh->GetTextures(3), m_mesh->GetBumpTextures());

    const PatchControls controls{Span<const SmartVector3fDataContainer>(GetVertices()),
                                 Span<const SmartColorRGBDataContainer>(GetColorContainer()),
                                 Span<const SmartVector2fDataContainer>(GetTextures(0))};
    // The spans point straight into the mesh's containers, so they have to be taken after the
    // reallocation and the removal of the normals.
    const PatchTarget target{Span(m_mesh->GetVertices()), Span(m_mesh->GetNormalContainer()),
                             Span(m_mesh->GetColorContainer()), Span(m_mesh->GetTextures(0)),
                             Span(m_mesh->GetIndices())};
    std::int32_t vertexStart = 0, triangleStart = 0;
    bool evaluated = true;
    // Tessellate stands to the left of &&, so the remaining patches still run after one has
    // failed, and a single failure makes the result false.
    for (const Pointer<BezierPatch>& patch : m_patches)
        evaluated = patch->Tessellate(level, controls, target, vertexStart, triangleStart) && evaluated;
    return evaluated;
}

// ---------------------------------------------------------------- the tessellation's part in the frame

void BezierMesh::UpdateWorldTransform(float time)
{
    // The base goes first, as the matrix copied to the mesh is the one it has just brought up to
    // date.
    Geometry::UpdateWorldTransform(time);
    if (!m_mesh) return;
    m_mesh->SetWorldMatrix(GetWorldMatrix());  // the mesh's frame follows from the same matrix
}

void BezierMesh::UpdateWorldBound()
{
    Geometry::UpdateWorldBound();
    // A Bezier surface stays within the convex hull of its control points, so a sphere that holds
    // those also holds the surface.
    if (m_mesh) m_mesh->WorldBound() = WorldBound();
}

void BezierMesh::UpdateRenderStates(RenderStateStack& stack)
{
    // The states go to the inner mesh alone, since that is what gets drawn; the base version is
    // not called.
    if (m_mesh) m_mesh->UpdateRenderStates(stack);
}

void BezierMesh::Draw(Renderer& renderer)
{
    const SmartVector3fDataContainer* vertices = m_mesh ? m_mesh->GetVertices() : nullptr;
    // The base draw is left out because this object's own vertices are control points, not a
    // surface.
    if (vertices && !vertices->IsEmpty()) m_mesh->Draw(renderer);
}

// The tessellation's hits, each told by its patch: the patches' shares of the triangles follow
// one another in patch order.
void BezierMesh::Pick(const Vector3& origin, const Vector3& direction, PickArray& results)
{
    if (!m_mesh || !RayIntersectsSphere(origin, direction, WorldBound())) return;
    PickArray hits;
    // The hits go to a local array first, so the caller's results receive only records that name
    // this object and not the inner mesh.
    m_mesh->Pick(origin, direction, hits);
    for (const auto& record : hits) {
        // The cast relies on TriMesh::Pick adding no other kind of record.
        const auto& hit = static_cast<const TriMesh::PickRecord&>(*record);
        std::int32_t first = 0;
        for (std::int32_t p = 0; p < GetPatchQuantity(); ++p) {
            const std::int32_t count = m_patches[static_cast<std::size_t>(p)]->GetTrianglesPerPatch(m_level);
            // With patches of 4 and 8 triangles, hit triangle 5 is past the first share; first
            // becomes 4, 5 is below 12, and the record gets patch 1, triangle 1. A triangle beyond
            // all the shares gives no record.
            if (hit.triangle < first + count) {
                results.push_back(
                    std::make_unique<PickRecord>(this, hit.t, p, hit.triangle - first, hit.b0, hit.b1, hit.b2));
                break;
            }
            first += count;
        }
    }
}

// ---------------------------------------------------------------- names

Object* BezierMesh::GetObjectByName(const char* name)
{
    // The first match wins: this object and what its base searches, then the patches in order,
    // then the tessellation.
    if (Object* found = Geometry::GetObjectByName(name)) return found;
    for (const Pointer<BezierPatch>& patch : m_patches)
        if (Object* found = patch->GetObjectByName(name)) return found;
    return m_mesh ? m_mesh->GetObjectByName(name) : nullptr;
}

void BezierMesh::GetAllObjectsByName(const char* name, std::vector<Object*>& found)
{
    Geometry::GetAllObjectsByName(name, found);
    for (const Pointer<BezierPatch>& patch : m_patches) patch->GetAllObjectsByName(name, found);
    if (m_mesh) m_mesh->GetAllObjectsByName(name, found);
}

// ---------------------------------------------------------------- scene stream

void BezierMesh::Load(Stream& stream, StreamLink& link)
{
    Geometry::Load(stream, link);
    std::int32_t quantity = 0;
    stream.ReadCount(quantity, 4);
    if (stream.GetVersion() <= 101) {
        std::uint8_t older[12];  // what streams of 1.01 and before carry here is not used
        stream.ReadBytes(older, sizeof older);
    }
    stream.Read(m_level);
    if (m_level < 0 || m_level > BezierPatch::MAX_LEVEL) stream.Fail();
    // Leaves before a link is read, so a rejected count or level neither drives the loop nor sizes
    // the patch array.
    if (stream.Failed()) return;
    for (std::int32_t i = 0; i <= quantity; ++i) stream.ReadLink(link);  // the patches, then the tessellation
    // Empty slots, one for each patch link read; Link fills them in the same order and takes the
    // tessellation's link last.
    m_patches.assign(static_cast<std::size_t>(quantity), nullptr);
}

// Every operation needs all the patches and the tessellation, so a missing one fails the load.
void BezierMesh::Link(Stream& stream, StreamLink& link)
{
    Geometry::Link(stream, link);
    for (Pointer<BezierPatch>& patch : m_patches) {
        stream.LinkOwned(link, patch, *this);
        if (!patch) stream.Fail();
    }
    stream.LinkOwned(link, m_mesh, *this);
    if (!m_mesh) stream.Fail();
}

// The stored tessellation stays as it was loaded, and the Bezier mesh becomes its effect host.
void BezierMesh::AfterLink()
{
    Geometry::AfterLink();
    // A link the stream dropped for closing a cycle leaves no patch there, and an empty
    // tessellation in place of the mesh.
    std::erase_if(m_patches, [](const Pointer<BezierPatch>& p) { return !p; });
    // The stream has no field for this flag, so it is taken from the stored mesh. A later change
    // of level then keeps or omits normals as before.
    if (m_mesh)
        m_normalsWanted = m_mesh->GetNormals() != nullptr;
    else
        m_mesh = new TriMesh;
    m_mesh->SetEffectHost(this);
}

bool BezierMesh::Register(Stream& stream)
{
    if (!Geometry::Register(stream)) return false;
    for (const Pointer<BezierPatch>& patch : m_patches) stream.RegisterRef(patch);
    stream.RegisterRef(m_mesh);
    return true;
}

void BezierMesh::Save(Stream& stream) const
{
    // Must match the order in Load: quantity, level, patch links, tessellation link.
    Geometry::Save(stream);
    stream.Write(GetPatchQuantity());
    stream.Write(m_level);
    for (const Pointer<BezierPatch>& patch : m_patches) stream.WriteLink(patch);
    stream.WriteLink(m_mesh);
}

// Twelve bytes for the quantity, the level and the tessellation link, then four for each patch
// link: 20 for two patches.
std::int32_t BezierMesh::GetDiskUsed() const { return Geometry::GetDiskUsed() + 12 + 4 * GetPatchQuantity(); }

std::int32_t BezierMesh::GetMemoryUsed() const
{
    // The size difference covers the vector object itself; its elements lie on the heap and are
    // added by count.
    return Geometry::GetMemoryUsed() + static_cast<std::int32_t>(sizeof(BezierMesh) - sizeof(Geometry)) +
           static_cast<std::int32_t>(sizeof(Pointer<BezierPatch>)) * GetPatchQuantity();
}

void BezierMesh::VisitOwned(const std::function<void(const Object*)>& visit) const
{
    Geometry::VisitOwned(visit);
    // Patch slots are null between Load and Link, hence the test.
    for (const Pointer<BezierPatch>& patch : m_patches)
        if (patch) visit(patch.Get());
    if (m_mesh) visit(m_mesh.Get());
}

std::unique_ptr<StringTree> BezierMesh::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<BezierMesh>(*this);
    auto tree = std::make_unique<StringTree>(3, 1, 3, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetString(1, FormatInt("patch quantity =", GetPatchQuantity()));
    tree->SetString(2, FormatInt("tessellation level =", m_level));
    tree->SetChild(0, StringTree::Collapsed<Geometry>(*this));
    // Without a tessellation, child 1 stays unset and the patches keep slot 2.
    if (m_mesh) tree->SetChild(1, m_mesh->DumpFields(false));
    auto patches = std::make_unique<StringTree>(1, 1, GetPatchQuantity(), 1);
    patches->SetString(0, CopyString("patches"));
    for (std::int32_t i = 0; i < GetPatchQuantity(); ++i)
        patches->SetChild(i, m_patches[static_cast<std::size_t>(i)]->DumpFields(false));
    tree->SetChild(2, std::move(patches));
    return tree;
}

}  // namespace Vesk
