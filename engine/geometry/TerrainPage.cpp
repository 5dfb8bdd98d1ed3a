/*
 * Draws a square height field with a triangle mesh that is refined where the view needs it. A ring
 * queue holds the blocks that currently cover the page and survives from one view to the next.
 * SimplifyFromCamera resets those blocks, RefineBlocks merges or splits them until none is
 * pending, and the visible ones then enable the vertices they need. That marks the mesh as stale,
 * and the next Draw rebuilds it from the queue by splitting triangles at enabled vertices. Height
 * queries and saving work on the full grid, whatever the current selection.
 */
#include "engine/geometry/TerrainPage.h"

#include "engine/core/Camera.h"
#include "engine/core/LabelDump.h"
#include "engine/core/Node.h"
#include "engine/core/Stream.h"
#include "engine/render/Renderer.h"

#include <cfloat>
#include <cmath>

namespace Vesk {

constinit const TypeRecord TerrainPage::TYPE("TerrainPage", &TriMesh::TYPE);

namespace {
// The largest grid has 129 x 129 = 16641 vertices, so no real vertex index reaches this marker.
constexpr std::uint16_t kNoVertex = 0xFFFF;
}

bool TerrainPage::IsValidSize(std::int32_t size)
{
    // A power of two has no bit in common with the number below it: size 9 gives 8 & 7 = 0 and
    // passes, size 10 gives 9 & 8 = 8 and fails. The upper limit keeps coordinates, at most 128,
    // within the blocks' 8-bit fields.
    const std::int32_t steps = size - 1;
    return size >= 3 && size <= 129 && (steps & (steps - 1)) == 0;
}

TerrainPage::TerrainPage(std::uint16_t size, std::vector<std::uint16_t> heights, const Vector2& origin,
                         float minElevation, float maxElevation, float spacing)
{
    // A bad size or height count returns before anything is built. The block list then stays
    // empty, which the simplification methods check for.
    if (!IsValidSize(size) || heights.size() != std::size_t{size} * size) return;
    const std::int32_t n = std::int32_t{size} * size, steps = size - 1;
    Pointer<SmartVector3fDataContainer> vertices = new SmartVector3fDataContainer(n);
    Pointer<SmartVector2fDataContainer> uv = new SmartVector2fDataContainer(n);
    // The arrays are sized once for the full grid, and simplification changes only the counts in
    // use. A size of 3 needs 9 vertices, 8 triangles and 24 indices.
    Pointer<SmartIntDataContainer> indices = new SmartIntDataContainer(6 * steps * steps);
    TriMesh::SetArrays(n, vertices.Get(), new SmartVector3fDataContainer, new SmartColorRGBDataContainer, uv.Get(),
                       2 * steps * steps, indices.Get(), new SmartVector2fDataContainer, new SmartVector2fDataContainer,
                       new SmartVector2fDataContainer, new SmartVector2fDataContainer);
    m_size = size;
    m_heights = std::move(heights);
    m_origin = origin;
    m_minElevation = minElevation;
    m_maxElevation = maxElevation;
    m_spacing = spacing;
    InitializeGrid();
}

// Derives the working state from the size, heights, origin, elevations and spacing, which must be
// set before the call; both the constructor and Load end here.
void TerrainPage::InitializeGrid()
{
    const std::int32_t steps = m_size - 1;
    m_inverseSpacing = m_spacing != 0.0f ? 1.0f / m_spacing : 0.0f;
    m_textureStep = 1.0f / static_cast<float>(steps);
    // Must precede ComputeDeltas, which reads elevations through this step. A range of 0 to 655.35
    // gives 0.01 per height unit.
    m_elevationStep = (m_maxElevation - m_minElevation) / 65535.0f;
    m_pixelTolerance = 1.0f;
    // The value -1 means not computed yet; Simplify replaces it on first use, when a renderer is
    // at hand.
    m_worldTolerance = -1.0f;
    m_rebuild = 1;

    const std::size_t n = std::size_t{m_size} * m_size;
    m_lookup.assign(n, kNoVertex);
    m_grid.assign(n, TerrainVertex{});
    m_indexCount = 0;

    // One block at the root and four times as many per level: size 3 gives 1, size 5 gives 5 and
    // size 9 gives 21.
    m_blocks.assign(static_cast<std::size_t>(m_size * (m_size - 2) / 3), TerrainBlock{});
    const auto rootStride = static_cast<std::uint8_t>(steps / 2);
    TerrainBlock::Initialize(*this, m_blocks.data(), 0, 0, 0, rootStride, true);
    TerrainBlock::ComputeDeltas(*this, m_blocks.data(), 0, rootStride);
    const TerrainBlock& root = m_blocks[0];
    ModelBound() = BoundingSphere((root.boxMin + root.boxMax) * 0.5f, (root.boxMax - root.boxMin).Length() * 0.5f);

    const std::size_t quantity = m_blocks.size();
    // This is the number of smallest blocks, 4 of 5 or 16 of 21. Queued blocks do not overlap, so
    // the queue cannot hold more than that.
    m_queue.assign(quantity - quantity / 4, 0);
    m_queue[0] = 0;
    m_front = 0;
    // With a single block the queue has one slot, and the remainder wraps the rear back to 0.
    m_rear = static_cast<std::uint16_t>(1 % m_queue.size());
    m_queueCount = 1;
    m_pending = 0;
}

float TerrainPage::GetElevation(std::int32_t c, std::int32_t r) const
{
    // Rows follow one another in memory: with size 5, column 2 of row 3 is entry 17. Height 0 maps
    // to the minimum elevation and 65535 to the maximum.
    return m_heights[static_cast<std::size_t>(c + m_size * r)] * m_elevationStep + m_minElevation;
}

// ---------------------------------------------------------------- the block queue

void TerrainPage::PushQueue(std::uint16_t block)
{
    // There is no check for a full queue; the capacity set in InitializeGrid covers the finest
    // possible selection.
    m_queue[m_rear] = block;
    if (++m_rear == m_queue.size()) m_rear = 0;
    ++m_queueCount;
}

std::uint16_t TerrainPage::PopQueue()
{
    const std::uint16_t block = m_queue[m_front];
    if (++m_front == m_queue.size()) m_front = 0;
    --m_queueCount;
    return block;
}

std::uint16_t TerrainPage::PeekQueue(std::int32_t i) const
{
    // Counts from the front without removing anything; i must be below m_queueCount, or a stale
    // slot is returned.
    return m_queue[static_cast<std::size_t>((m_front + i) % static_cast<std::int32_t>(m_queue.size()))];
}

// ---------------------------------------------------------------- simplification

bool TerrainPage::TestRootInFrustum(const Camera& camera)
{
    if (m_blocks.empty()) return false;
    TerrainBlock& root = m_blocks[0];
    root.TestFrustum(*this, camera);
    const bool visible = root.Is(TerrainBlock::VISIBLE);
    root.ClearState();
    return visible;
}

// Keeps the previous selection of blocks as the starting point and marks them all as pending.
// Without this call RefineBlocks finds nothing to do.
void TerrainPage::ResetBlocks()
{
    m_pending = m_queueCount;
    for (std::int32_t i = 0; i < m_queueCount; ++i) {
        TerrainBlock& block = m_blocks[PeekQueue(i)];
        if (block.flags & (TerrainBlock::PROCESSED | TerrainBlock::VISIBLE | TerrainBlock::TESTED)) {
            // Vertices are disabled before the new view enables its own, so detail from the last
            // view does not linger.
            block.DisableVertices(*this);
            block.ClearState();
        }
    }
}

void TerrainPage::ComputeWorldTolerance(Renderer& renderer, float pixelTolerance)
{
    m_pixelTolerance = pixelTolerance;
    Pointer<Camera> camera = renderer.GetCamera();
    // With no camera or width the old tolerance stays. If that is still -1, SetInterval treats it
    // like 0 and asks for full detail.
    if (!camera || renderer.GetWidth() <= 0) return;
    float nearPlane, farPlane, left, right, top, bottom;
    camera->GetFrustum(nearPlane, farPlane, left, right, top, bottom);
    // At distance d the view is 2 * right * d / near wide, so this ratio times d is the size of
    // the allowed pixels there. With right 0.5, near 1, width 1000 and one pixel it is 0.001,
    // squared to match the stored errors.
    const float ratio = 2.0f * right * pixelTolerance / (static_cast<float>(renderer.GetWidth()) * nearPlane);
    m_worldTolerance = ratio * ratio;
}

// Expects the eye and direction in model space and the blocks already reset. Without a camera no
// block is tested for visibility.
void TerrainPage::Simplify(Renderer& renderer, const Vector3& eye, const Vector3& direction, bool useDirection)
{
    if (m_blocks.empty()) return;
    if (m_worldTolerance == -1.0f) ComputeWorldTolerance(renderer, m_pixelTolerance);
    Pointer<Camera> camera = renderer.GetCamera();
    RefineBlocks(camera.Get(), eye, direction, useDirection);
    // Vertices are enabled after the refinement has settled, since a block popped earlier could
    // still have been merged or split.
    for (std::int32_t i = 0; i < m_queueCount; ++i) {
        const TerrainBlock& block = m_blocks[PeekQueue(i)];
        if (block.Is(TerrainBlock::VISIBLE))
            block.SimplifyVertices(*this, eye, direction, m_worldTolerance, useDirection);
    }
    m_rebuild = 1;
}

void TerrainPage::SimplifyFromCamera(Renderer& renderer)
{
    const Pointer<Camera> camera = renderer.GetCamera();
    if (!camera || m_blocks.empty()) return;
    Matrix4 world, model;
    BuildOffsetWorldMatrix(world);
    // A world matrix without an inverse leaves the previous selection and mesh in place.
    if (!MatrixInverse4(world, model)) return;
    // Errors and boxes are in model space, so the eye is brought there instead of moving every
    // block to the world.
    const Vector3 eye = model.TransformPoint(camera->GetLocation());
    const Vector3 direction = model.TransformVector(camera->GetDirection()).Normalized();
    ResetBlocks();
    Simplify(renderer, eye, direction, false);
}

// Walks the scene depth first. A culled or invisible object ends the walk for its whole subtree,
// so pages below it keep their last selection.
void TerrainPage::SimplifyPages(Spatial& scene, Renderer& renderer)
{
    if (scene.IsForceCulled() || !scene.IsVisible()) return;
    if (TerrainPage* page = As<TerrainPage>(&scene)) page->SimplifyFromCamera(renderer);
    if (Node* node = As<Node>(&scene))
        for (std::int32_t i = 0; i < node->GetQuantity(); ++i)
            if (const Pointer<Spatial> child = node->GetChild(i)) SimplifyPages(*child, renderer);
}

void TerrainPage::ComputeInterval(TerrainBlock& block, const Vector3& eye, const Vector3& direction,
                                  bool useDirection) const
{
    if (useDirection)
        block.ComputeIntervalFromDirection(direction, block.x * m_spacing + m_origin.x,
                                           block.y * m_spacing + m_origin.y, eye, m_worldTolerance, m_spacing);
    else
        block.ComputeIntervalFromEye(eye, m_worldTolerance);
}

void TerrainPage::RefineBlocks(const Camera* camera, const Vector3& eye, const Vector3& direction, bool useDirection)
{
    // The first of four siblings (counting from `first`) whose error the view does not tolerate.
    auto needsDetail = [&](std::int32_t first) {
        // Stops at the first sibling that is too coarse, leaving the intervals of the rest as they
        // were. The low bound belongs to the nearest point, the strictest one: a deltaMax of 4 is
        // too much against 1 but not against 9.
        for (std::int32_t k = 0; k < 4; ++k) {
            TerrainBlock& b = m_blocks[static_cast<std::size_t>(first + k)];
            ComputeInterval(b, eye, direction, useDirection);
            if (b.deltaMax > b.deltaLow) return true;
        }
        return false;
    };

    // m_pending counts the queued blocks not yet decided. Merging and splitting ask the same
    // question about the same four children, so neither undoes the other and the loop ends.
    while (m_pending > 0) {
        const std::uint16_t index = PopQueue();
        TerrainBlock& block = m_blocks[index];
        // Decided blocks go round to the rear, which keeps the order of the queue while the search
        // for pending ones continues.
        if (block.Is(TerrainBlock::PROCESSED)) {
            PushQueue(index);
            continue;
        }
        --m_pending;

        // Four queued siblings that all tolerate the coarser level merge into their parent.
        if (index > 0 && (index - 1) % 4 == 0 && m_queueCount >= 3 &&
            TerrainBlock::ParentIndex(PeekQueue(2)) == TerrainBlock::ParentIndex(index) && !needsDetail(index)) {
            // Siblings are queued together and keep their order, and a split one would have put
            // its children in between, so a third entry with the same parent means all four are
            // here. Blocks 5 to 8 become block 1.
            for (int k = 0; k < 3; ++k) {
                TerrainBlock& sibling = m_blocks[PopQueue()];
                // A sibling decided earlier has already left the pending count and must not be
                // subtracted twice.
                if (!sibling.Is(TerrainBlock::PROCESSED)) --m_pending;
                sibling.ClearState();
            }
            PushQueue(static_cast<std::uint16_t>(TerrainBlock::ParentIndex(index)));
            ++m_pending;
            continue;
        }

        if (!block.Is(TerrainBlock::TESTED) && camera) block.TestFrustum(*this, *camera);

        // The test looks at the children's errors, not the block's own, because SimplifyVertices
        // can restore the block's inner vertices without a split. Hidden blocks and those of
        // stride 1 stay as they are.
        if (block.stride > 1 && block.Is(TerrainBlock::VISIBLE) &&
            needsDetail(TerrainBlock::ChildIndex(index, 0))) {
            for (int k = 0; k < 4; ++k) {
                PushQueue(static_cast<std::uint16_t>(TerrainBlock::ChildIndex(index, k)));
                ++m_pending;
            }
            continue;
        }
        block.Set(TerrainBlock::PROCESSED, true);
        PushQueue(index);
    }
}

// ---------------------------------------------------------------- building the mesh

void TerrainPage::BuildMesh()
{
    // Mesh indices from the last build mean nothing once the vertex count restarts at 0.
    std::fill(m_lookup.begin(), m_lookup.end(), kNoVertex);
    SetVertexQuantity(0);
    SetTriangleQuantity(0);
    m_indexCount = 0;
    for (std::int32_t i = 0; i < m_queueCount; ++i) {
        const TerrainBlock& block = m_blocks[PeekQueue(i)];
        if (block.Is(TerrainBlock::VISIBLE)) EmitBlock(block);
    }
}

void TerrainPage::EmitBlock(const TerrainBlock& block)
{
    const std::int32_t s = block.stride;
    // With size 5, a block at column 2, row 0 and stride 1 has corners 2, 4, 12 and 14.
    const std::int32_t i00 = block.x + m_size * block.y, i20 = i00 + 2 * s;
    const std::int32_t i02 = i00 + 2 * s * m_size, i22 = i02 + 2 * s;
    if (block.Is(TerrainBlock::EVEN)) {
        EmitTriangle(i00, i02, i20);
        EmitTriangle(i22, i20, i02);
    } else {
        EmitTriangle(i20, i00, i22);
        EmitTriangle(i02, i22, i00);
    }
}

// T is the apex, L-R the base; the triangle splits at the base's midpoint while it is enabled.
void TerrainPage::EmitTriangle(std::int32_t t, std::int32_t l, std::int32_t r)
{
    // The index distance from the apex to one end of the base falls to 1 at the smallest triangle.
    // With size 5, apex 5 and base 6-0 give 1 and stop; the average, 3, would be an unrelated
    // vertex.
    const std::int32_t d = r > t ? (l > t ? r - t : t - l) : (l > t ? l - t : t - r);
    const std::int32_t m = (l + r) / 2;
    if (d > 1 && m_grid[static_cast<std::size_t>(m)].enabled) {
        // The midpoint becomes the apex of both halves, and this argument order keeps left and
        // right, and so the winding, unchanged.
        EmitTriangle(m, t, l);
        EmitTriangle(m, r, t);
        return;
    }
    SmartIntDataContainer* indices = GetIndices();
    // Tests the last of the three slots before any vertex is emitted, so a triangle is written
    // whole or not at all.
    if (!indices || !indices->Contains(m_indexCount + 2)) return;
    const std::int32_t a = EmitVertex(t), b = EmitVertex(r), c = EmitVertex(l);
    if (a < 0 || b < 0 || c < 0) return;
    (*indices)[m_indexCount++] = a;
    (*indices)[m_indexCount++] = b;
    (*indices)[m_indexCount++] = c;
    SetTriangleQuantity(GetTriangleQuantity() + 1);
}

std::int32_t TerrainPage::EmitVertex(std::int32_t i)
{
    std::uint16_t& slot = m_lookup[static_cast<std::size_t>(i)];
    // A vertex shared by several triangles is stored once and reused through its slot.
    if (slot != kNoVertex) return slot;
    const std::int32_t n = GetVertexQuantity();
    SmartVector3fDataContainer* vertices = GetVertices();
    SmartVector2fDataContainer* uv = GetTextures(0);
    if (!vertices || !vertices->Contains(n)) return -1;
    // Splits the index back into column and row: with size 5, 17 gives column 2 and row 3.
    const auto c = static_cast<std::uint8_t>(i % m_size), r = static_cast<std::uint8_t>(i / m_size);
    (*vertices)[n] = {c * m_spacing + m_origin.x, r * m_spacing + m_origin.y,
                      m_heights[static_cast<std::size_t>(i)] * m_elevationStep + m_minElevation};
    if (uv && uv->Contains(n)) (*uv)[n] = {c * m_textureStep, r * m_textureStep};
    slot = static_cast<std::uint16_t>(n);
    SetVertexQuantity(n + 1);
    return n;
}

void TerrainPage::Draw(Renderer& renderer)
{
    if (m_rebuild) {
        // Rebuilding waits until drawing, so several simplifications between two draws cost one
        // build.
        m_rebuild = 0;
        BuildMesh();
    }
    if (GetTriangleQuantity() > 0) TriMesh::Draw(renderer);
}

float TerrainPage::GetHeight(float x, float y) const
{
    const float u = (x - m_origin.x) * m_inverseSpacing, v = (y - m_origin.y) * m_inverseSpacing;
    const float last = static_cast<float>(m_size - 1);
    // The last row and column are excluded because the cell also needs c + 1 and r + 1. Writing
    // the test as a negation makes a NaN position fail it too.
    if (m_size == 0 || !(u >= 0.0f && u < last && v >= 0.0f && v < last)) return FLT_MAX;
    const auto c = static_cast<std::int32_t>(std::floor(u)), r = static_cast<std::int32_t>(std::floor(v));
    const float du = u - c, dv = v - r;
    const float h00 = GetElevation(c, r), h10 = GetElevation(c + 1, r);
    const float h01 = GetElevation(c, r + 1), h11 = GetElevation(c + 1, r + 1);
    if ((c & 1) == (r & 1)) {  // split along 00-11
        // Each branch weights the corners of the triangle that holds the point, and the weights
        // add up to 1. For du 0.75 and dv 0.25 they are 0.25, 0.5 and 0.25 for h00, h10 and h11.
        return du > dv ? h00 * (1 - du) + h10 * (du - dv) + h11 * dv : h00 * (1 - dv) + h01 * (dv - du) + h11 * du;
    }
    // Here the diagonal runs from 10 to 01: du 0.5 and dv 0.25 lie below it and give 0.25, 0.5 and
    // 0.25 for h00, h10 and h01.
    return du + dv <= 1 ? h00 * (1 - du - dv) + h10 * du + h01 * dv
                        : h10 * (1 - dv) + h01 * (1 - du) + h11 * (du + dv - 1);
}

// ---------------------------------------------------------------- neighbours

namespace {

template <class Link>
void ForEdge(TerrainPage& a, TerrainPage& b, Link link)
{
    // Pages of different sizes have no matching edge vertices, so the call does nothing.
    if (a.GetSize() != b.GetSize() || a.GetSize() < 3) return;
    // Corners are skipped because they are not the midpoint of any triangle base.
    for (std::int32_t i = 1; i < a.GetSize() - 1; ++i) link(i, a.GetSize() - 1);
}

}  // namespace

// Enabling a vertex on the shared edge now enables its twin, so both pages split the edge at the
// same places.
void TerrainPage::LinkRowNeighbour(TerrainPage& lower, TerrainPage& upper)
{
    ForEdge(lower, upper, [&](std::int32_t c, std::int32_t last) {
        lower.GridVertex(c, last).dependent[0] = &upper.GridVertex(c, 0);
        upper.GridVertex(c, 0).dependent[1] = &lower.GridVertex(c, last);
    });
}

// The links are raw pointers into the other page's grid, so they must be cut before either grid
// goes away.
void TerrainPage::UnlinkRowNeighbour(TerrainPage& lower, TerrainPage& upper)
{
    ForEdge(lower, upper, [&](std::int32_t c, std::int32_t last) {
        lower.GridVertex(c, last).dependent[0] = nullptr;
        upper.GridVertex(c, 0).dependent[1] = nullptr;
    });
}

// The shared edge is vertical here, so the right page sits in slot 1 of the left page's vertices
// and the left page in slot 0 of the right's.
void TerrainPage::LinkColumnNeighbour(TerrainPage& left, TerrainPage& right)
{
    ForEdge(left, right, [&](std::int32_t r, std::int32_t last) {
        left.GridVertex(last, r).dependent[1] = &right.GridVertex(0, r);
        right.GridVertex(0, r).dependent[0] = &left.GridVertex(last, r);
    });
}

void TerrainPage::UnlinkColumnNeighbour(TerrainPage& left, TerrainPage& right)
{
    ForEdge(left, right, [&](std::int32_t r, std::int32_t last) {
        left.GridVertex(last, r).dependent[1] = nullptr;
        right.GridVertex(0, r).dependent[0] = nullptr;
    });
}

// ---------------------------------------------------------------- scene stream

// Only the sizes the grid can hold load; the heights must fit in the record.
void TerrainPage::Load(Stream& stream, StreamLink& link)
{
    TriMesh::Load(stream, link);
    std::int16_t size = 0;
    stream.Read(size);
    const auto usize = static_cast<std::uint16_t>(size);
    const std::size_t n = std::size_t{usize} * usize;
    // The comparison with the remaining bytes comes before the resize, so a short record cannot
    // cause a large allocation.
    if (!IsValidSize(usize) || n > stream.BytesLeft() / 2) {
        stream.Fail();
        return;
    }
    m_size = usize;
    m_heights.resize(n);
    for (std::uint16_t& h : m_heights) {
        std::int16_t value = 0;
        stream.Read(value);
        // Heights travel as signed 16-bit values with the same bits: 40000 is stored as -25536 and
        // returns as 40000.
        h = static_cast<std::uint16_t>(value);
    }
    stream.Read(m_origin.x);
    stream.Read(m_origin.y);
    stream.Read(m_minElevation);
    stream.Read(m_maxElevation);
    stream.Read(m_spacing);
    // Blocks, links and errors are not stored but derived again, and only from a complete record.
    if (!stream.Failed()) InitializeGrid();
}

// The stored mesh is the whole grid, whatever the current simplification draws.
void TerrainPage::Save(Stream& stream) const
{
    auto& self = const_cast<TerrainPage&>(*this);
    const std::int32_t vertices = GetVertexQuantity(), triangles = GetTriangleQuantity();
    const std::int32_t steps = m_size > 0 ? m_size - 1 : 0;
    // TriMesh::Save goes by the current counts, so they are raised to the full grid, 25 vertices
    // and 32 triangles for size 5, and put back afterwards.
    self.SetVertexQuantity(std::int32_t{m_size} * m_size);
    self.SetTriangleQuantity(2 * steps * steps);
    TriMesh::Save(stream);
    self.SetVertexQuantity(vertices);
    self.SetTriangleQuantity(triangles);

    stream.Write(static_cast<std::int16_t>(m_size));
    for (std::uint16_t h : m_heights) stream.Write(static_cast<std::int16_t>(h));
    stream.Write(m_origin.x);
    stream.Write(m_origin.y);
    stream.Write(m_minElevation);
    stream.Write(m_maxElevation);
    stream.Write(m_spacing);
}

std::int32_t TerrainPage::GetDiskUsed() const
{
    // Two bytes for the size, two per height and 20 for the five floats; this must follow what
    // Save writes.
    return TriMesh::GetDiskUsed() + 2 + 2 * static_cast<std::int32_t>(m_heights.size()) + 20;
}

std::int32_t TerrainPage::GetMemoryUsed() const
{
    const std::size_t perVertex = sizeof(std::uint16_t) + sizeof(TerrainVertex);
    // Starts from Spatial and adds the remaining object size, which covers TriMesh's own members
    // as well.
    return Spatial::GetMemoryUsed() + static_cast<std::int32_t>(sizeof(TerrainPage) - sizeof(Spatial)) +
           static_cast<std::int32_t>(m_grid.size() * perVertex + m_heights.size() * 2 +
                                     m_blocks.size() * sizeof(TerrainBlock) + m_queue.size() * 2);
}

std::unique_ptr<StringTree> TerrainPage::DumpFields(bool expand)
{
    return DumpLabelOver<TerrainPage, TriMesh>(*this, expand);
}

}  // namespace Vesk
