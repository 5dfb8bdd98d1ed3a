#pragma once
// The marching-cubes tables in their usual numbering. Corner c of a cube sits at
// (c & 1 ^ (c >> 1 & 1), c >> 1 & 1, c >> 2 & 1) in the tables' x, y, z; edge e joins the corners
// kEdgeCorners[e]. Bit c of a cube index says corner c lies below the surface level.

#include <cstdint>

namespace Vesk::MarchingCubes {

inline constexpr std::int8_t kEdgeCorners[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                    {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
// Per cube index: bit e set when edge e crosses the surface.
extern const std::uint16_t kEdgeTable[256];
// Per cube index: up to five triangles as edge numbers, ended by -1.
extern const std::int8_t kTriangleTable[256][16];

}  // namespace Vesk::MarchingCubes
