#pragma once
// The terrain page's quadtree of blocks and its grid vertices. A block spans 2 x stride grid steps
// from its lower-left vertex; its five inner vertices (four edge midpoints and the centre) carry
// the height error their removal would cause. A grid vertex is the midpoint of one triangle base
// of the page's triangle bintree and depends on the apexes of the triangles that share that base:
// enabling it enables them, so a split never leaves a crack.

#include "foundation/Vector3.h"

#include <cstdint>

namespace Vesk {

class Camera;
class TerrainPage;

struct TerrainVertex {
    // dependent[0] lies on the +y side of a horizontal base or the -x side of a vertical one,
    // dependent[1] on the other; a page's edge vertices keep the outer one for a neighbour page.
    TerrainVertex* dependent[2] = {nullptr, nullptr};
    std::uint8_t enabled = 0;

    void Enable();
    void Disable();
};

struct TerrainBlock {
    enum Flag : std::uint8_t { EVEN = 1, PROCESSED = 2, VISIBLE = 4, TESTED = 8 };

    std::uint8_t x = 0, y = 0;  // column and row of the lower-left grid vertex
    std::uint8_t stride = 0;
    std::uint8_t flags = 0;
    // Squared height errors of the five inner vertices: bottom, left, centre, right, top midpoint.
    float delta[5] = {};
    float deltaMax = 0.0f;  // the largest squared error in the block and its subtree
    float deltaLow = 0.0f, deltaHigh = 0.0f;  // the squared errors the current view tolerates
    Vector3 boxMin, boxMax;  // model space

    bool Is(Flag f) const { return (flags & f) != 0; }
    void Set(Flag f, bool on) { flags = on ? (flags | f) : (flags & ~f); }
    // Back to the even bit alone.
    void ClearState() { flags &= EVEN; }

    static std::int32_t ChildIndex(std::int32_t block, int k) { return 4 * block + 1 + k; }
    static std::int32_t ParentIndex(std::int32_t block) { return (block - 1) / 4; }

    // Lays out the subtree under `index` and links the grid vertices it covers.
    static void Initialize(TerrainPage& page, TerrainBlock* blocks, std::int32_t index, std::uint8_t x,
                           std::uint8_t y, std::uint8_t stride, bool even);
    // Height errors, largest errors and boxes of the subtree under `index`.
    static void ComputeDeltas(TerrainPage& page, TerrainBlock* blocks, std::int32_t index, std::uint8_t stride);

    // The errors tolerated at the block's nearest and farthest points, by distance from the eye or
    // along the view direction. A tolerance not above 0 tolerates nothing but an exact fit.
    void ComputeIntervalFromEye(const Vector3& eye, float tolerance);
    void ComputeIntervalFromDirection(const Vector3& direction, float locationX, float locationY, const Vector3& eye,
                                      float tolerance, float spacing);
    // Sets the visible bit when the box, placed by the page's world frame, meets the camera's
    // culling volume; always sets the tested bit.
    void TestFrustum(const TerrainPage& page, const Camera& camera);
    // Enables the corners and each inner vertex whose error the view does not tolerate.
    void SimplifyVertices(TerrainPage& page, const Vector3& eye, const Vector3& direction, float tolerance,
                          bool useDirection) const;
    void DisableVertices(TerrainPage& page) const;
};

}  // namespace Vesk
