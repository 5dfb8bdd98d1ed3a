#pragma once
// The arrays a patch reads and writes when it is tessellated. A patch knows no mesh: the Bezier
// mesh hands it views of its own control containers and of its output mesh's containers.

#include "foundation/ColorRGB.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"

#include <cstdint>
#include <span>

namespace Vesk {

// The control data that every patch of a Bezier mesh names by index. Colours and texture
// coordinates may be empty (the mesh has none).
struct PatchControls {
    std::span<const Vector3> points;
    std::span<const ColorRGB> colors;
    std::span<const Vector2> uvs;
};

// The output mesh's containers. An empty span is an attribute that is not written; the triangle
// indices go to three entries per triangle.
struct PatchTarget {
    std::span<Vector3> positions;
    std::span<Vector3> normals;
    std::span<ColorRGB> colors;
    std::span<Vector2> uvs;
    std::span<std::int32_t> indices;
};

}  // namespace Vesk
