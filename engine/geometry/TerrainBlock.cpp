/*
 * Measures how much height error a coarser terrain mesh would make and enables the grid vertices
 * that a view cannot do without. Initialize must run first, since it stores the block positions
 * and vertex links; ComputeDeltas then fills the errors and boxes from the leaves upwards. For a
 * view, the interval and frustum methods judge a block as a whole, and SimplifyVertices then
 * judges its inner vertices one by one. DisableVertices undoes that choice before the next view.
 * Blocks refer to vertices by grid position, so neighbouring blocks share the enabled flags kept
 * in the page.
 */
#include "engine/geometry/TerrainBlock.h"

#include "engine/core/Camera.h"
#include "engine/geometry/TerrainPage.h"

#include <algorithm>
#include <cfloat>

namespace Vesk {

// The recursion follows dependents towards coarser levels only, so it is as deep as the levels.
void TerrainVertex::Enable()
{
    // The flag is set before the dependents are followed, because edge vertices of two linked
    // pages name each other and would otherwise recurse without end.
    enabled = 1;
    for (TerrainVertex* d : dependent)
        if (d && !d->enabled) d->Enable();
}

void TerrainVertex::Disable()
{
    // Clearing first ends the same mutual links. A dependent goes down even if another vertex had
    // enabled it, so this suits a full reset, not the removal of one vertex.
    enabled = 0;
    for (TerrainVertex* d : dependent)
        if (d && d->enabled) d->Disable();
}

namespace {

// The block's nine grid vertices: corners 00, 20, 02, 22, then the inner ones in delta order.
struct BlockVertices {
    BlockVertices(const TerrainBlock& b)
    {
        // With x = y = 0 and stride 2 the corners are (0,0), (4,0), (0,4), (4,4) and the inner
        // ones (2,0), (0,2), (2,2), (4,2), (2,4). Entry 4 + i matches delta[i], so the two orders
        // must change together.
        const int x = b.x, y = b.y, s = b.stride;
        const int at[9][2] = {{x, y},         {x + 2 * s, y},     {x, y + 2 * s},         {x + 2 * s, y + 2 * s},
                              {x + s, y},     {x, y + s},         {x + s, y + s},         {x + 2 * s, y + s},
                              {x + s, y + 2 * s}};
        for (int i = 0; i < 9; ++i) c[i] = at[i][0], r[i] = at[i][1];
    }
    int c[9], r[9];
    static constexpr int kCorners = 4;
};

Vector3 ModelPoint(const TerrainPage& page, int c, int r)
{
    return {c * page.GetSpacing() + page.GetOrigin().x, r * page.GetSpacing() + page.GetOrigin().y,
            page.GetElevation(c, r)};
}

// The squared errors a view tolerates between the nearest and the farthest distance.
void SetInterval(TerrainBlock& b, float tolerance, float nearest, float farthest)
{
    // With a low bound of 0, a block that has even the smallest error counts as too coarse.
    if (tolerance <= 0.0f) {
        b.deltaLow = 0.0f;
        b.deltaHigh = FLT_MAX;
        return;
    }
    // Errors are stored squared, so distances are squared too: tolerance 0.01 at distances 10 and
    // 20 gives 1 and 4.
    b.deltaLow = tolerance * nearest * nearest;
    b.deltaHigh = tolerance * farthest * farthest;
}

}  // namespace

// Recurses from the given block down to stride 1, halving the stride at each level. The page's
// grid must already have its final size, because the links are raw pointers into it.
void TerrainBlock::Initialize(TerrainPage& page, TerrainBlock* blocks, std::int32_t index, std::uint8_t x,
                              std::uint8_t y, std::uint8_t stride, bool even)
{
    TerrainBlock& b = blocks[index];
    b.x = x, b.y = y, b.stride = stride;
    b.flags = even ? EVEN : 0;

    // The centre is the midpoint of the block's diagonal, whose triangles have their apexes at the
    // other two corners; each edge midpoint is a base shared with the neighbouring block, and this
    // block supplies the apex on its own side.
    const int s = stride;
    TerrainVertex& centre = page.GridVertex(x + s, y + s);
    centre.dependent[0] = even ? &page.GridVertex(x, y) : &page.GridVertex(x + 2 * s, y);
    centre.dependent[1] = even ? &page.GridVertex(x + 2 * s, y + 2 * s) : &page.GridVertex(x, y + 2 * s);
    // The blocks on the two sides of an edge fill different slots of its midpoint, so the order in
    // which they are visited does not matter. On the page border the outer slot stays as it was.
    page.GridVertex(x + s, y).dependent[0] = &centre;
    page.GridVertex(x + s, y + 2 * s).dependent[1] = &centre;
    page.GridVertex(x, y + s).dependent[1] = &centre;
    page.GridVertex(x + 2 * s, y + s).dependent[0] = &centre;

    if (stride <= 1) return;
    // Within any block the lower-right and upper-left quarters split along the anti-diagonal
    // (even), the other two along the diagonal; the first and fourth children are the even ones.
    const std::uint8_t h = stride / 2;
    const std::uint8_t cx[4] = {static_cast<std::uint8_t>(x + s), x, static_cast<std::uint8_t>(x + s), x};
    const std::uint8_t cy[4] = {y, y, static_cast<std::uint8_t>(y + s), static_cast<std::uint8_t>(y + s)};
    for (int k = 0; k < 4; ++k) Initialize(page, blocks, ChildIndex(index, k), cx[k], cy[k], h, k == 0 || k == 3);
}

// Reads the position and stride that Initialize stored. Children are finished before their results
// are merged, so deltaMax never shrinks on the way up to the root.
void TerrainBlock::ComputeDeltas(TerrainPage& page, TerrainBlock* blocks, std::int32_t index, std::uint8_t stride)
{
    TerrainBlock& b = blocks[index];
    const BlockVertices v(b);
    float h[9];
    for (int i = 0; i < 9; ++i) h[i] = page.GetElevation(v.c[i], v.r[i]);
    // Heights the block's two triangles give at its inner vertices.
    const float flat[5] = {(h[0] + h[1]) / 2, (h[0] + h[2]) / 2,
                           b.Is(EVEN) ? (h[1] + h[2]) / 2 : (h[0] + h[3]) / 2, (h[1] + h[3]) / 2,
                           (h[2] + h[3]) / 2};
    b.deltaMax = 0.0f;
    for (int i = 0; i < 5; ++i) {
        // If two corners are 0 and 10 high and their midpoint is 8, the flat height is 5 and the
        // stored error is 9.
        const float e = h[BlockVertices::kCorners + i] - flat[i];
        b.delta[i] = e * e;
        b.deltaMax = std::max(b.deltaMax, b.delta[i]);
    }

    if (stride > 1) {
        // The inverted box lets the first child replace both limits without a special case.
        b.boxMin = Vector3(FLT_MAX, FLT_MAX, FLT_MAX);
        b.boxMax = Vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        for (int k = 0; k < 4; ++k) {
            const std::int32_t child = ChildIndex(index, k);
            ComputeDeltas(page, blocks, child, stride / 2);
            const TerrainBlock& c = blocks[child];
            b.deltaMax = std::max(b.deltaMax, c.deltaMax);
            b.boxMin = {std::min(b.boxMin.x, c.boxMin.x), std::min(b.boxMin.y, c.boxMin.y), std::min(b.boxMin.z, c.boxMin.z)};
            b.boxMax = {std::max(b.boxMax.x, c.boxMax.x), std::max(b.boxMax.y, c.boxMax.y), std::max(b.boxMax.z, c.boxMax.z)};
        }
        return;
    }
    b.boxMin = ModelPoint(page, v.c[0], v.r[0]);
    b.boxMax = ModelPoint(page, v.c[3], v.r[3]);
    // The corners give the x and y limits, but the lowest and highest points may be at any of the
    // nine vertices.
    b.boxMin.z = *std::min_element(h, h + 9);
    b.boxMax.z = *std::max_element(h, h + 9);
}

void TerrainBlock::ComputeIntervalFromEye(const Vector3& eye, float tolerance)
{
    // An eye inside the box is its own nearest point, so the distance and the low bound become 0.
    const Vector3 nearest{std::clamp(eye.x, boxMin.x, boxMax.x), std::clamp(eye.y, boxMin.y, boxMax.y),
                          std::clamp(eye.z, boxMin.z, boxMax.z)};
    // The farthest point takes the opposite side on each axis: for a box from 0 to 10, an eye at 3
    // picks 10 and an eye at 7 picks 0.
    const Vector3 farthest{eye.x < (boxMin.x + boxMax.x) / 2 ? boxMax.x : boxMin.x,
                           eye.y < (boxMin.y + boxMax.y) / 2 ? boxMax.y : boxMin.y,
                           eye.z < (boxMin.z + boxMax.z) / 2 ? boxMax.z : boxMin.z};
    SetInterval(*this, tolerance, (nearest - eye).Length(), (farthest - eye).Length());
}

void TerrainBlock::ComputeIntervalFromDirection(const Vector3& direction, float locationX, float locationY,
                                                const Vector3& eye, float tolerance, float spacing)
{
    const float extent = 2.0f * stride * spacing;
    float nearest = FLT_MAX, farthest = -FLT_MAX;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the x, y and z side, which visits the eight corners once.
        const Vector3 corner{locationX + (i & 1 ? extent : 0.0f), locationY + (i & 2 ? extent : 0.0f),
                             i & 4 ? boxMax.z : boxMin.z};
        const float d = direction.Dot(corner - eye);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
    }
    // Corners behind the eye have negative depth; without the clamp, squaring would turn them into
    // a large tolerated error.
    SetInterval(*this, tolerance, std::max(nearest, 0.0f), std::max(farthest, 0.0f));
}

void TerrainBlock::TestFrustum(const TerrainPage& page, const Camera& camera)
{
    // The test uses the sphere around the box, so a block just outside the volume can still count
    // as visible. With radius 5 a plane distance of -4 passes and -5 does not.
    const Vector3 center = page.WorldScale() * (page.WorldRotate() * ((boxMin + boxMax) * 0.5f)) + page.WorldTranslate();
    const float radius = page.WorldScale() * (boxMax - boxMin).Length() * 0.5f;
    bool inside = true;
    for (std::int32_t i = 0; i < camera.GetPlaneQuantity() && inside; ++i)
        inside = camera.GetWorldPlane(i).DistanceTo(center) > -radius;
    Set(VISIBLE, inside);
    Set(TESTED, true);
}

void TerrainBlock::SimplifyVertices(TerrainPage& page, const Vector3& eye, const Vector3& direction, float tolerance,
                                    bool useDirection) const
{
    const BlockVertices v(*this);
    for (int i = 0; i < BlockVertices::kCorners; ++i) page.GridVertex(v.c[i], v.r[i]).Enable();
    for (int i = 0; i < 5; ++i) {
        const int k = BlockVertices::kCorners + i;
        const Vector3 offset = ModelPoint(page, v.c[k], v.r[k]) - eye;
        const float d = useDirection ? direction.Dot(offset) : offset.Length();
        // An error of 4 with tolerance 0.01 is enabled at distance 10, where 1 is tolerated, but
        // not at 30, where 9 is.
        if (delta[i] > tolerance * d * d) page.GridVertex(v.c[k], v.r[k]).Enable();
    }
}

void TerrainBlock::DisableVertices(TerrainPage& page) const
{
    const BlockVertices v(*this);
    for (int i = 0; i < 9; ++i) {
        TerrainVertex& vertex = page.GridVertex(v.c[i], v.r[i]);
        if (vertex.enabled) vertex.Disable();
    }
}

}  // namespace Vesk
