#pragma once
// What the effect kinds share: the camera's axes in the host's model space read from the
// modelview matrix, the spin of a quad in the view plane, the interleaved vertex layout they fill,
// the host mesh's vertices and their distinct positions, and the host's own material colour.

#include "foundation/Matrix3.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"

#include <cstdint>
#include <vector>

namespace Vesk {

// One vertex of GL_T2F_N3F_V3F.
struct InterleavedVertex {
    Vector2 uv;
    Vector3 normal;
    Vector3 position;
};
static_assert(sizeof(InterleavedVertex) == 32);

// The camera's right and up axes in model space: the first two rows of the modelview's rotation
// part (column-major, as OpenGL gives it), and their cross product.
struct ViewAxes {
    Vector3 right, up, normal;
};
ViewAxes ViewAxesOf(const float modelview[16], bool unitNormal);

// The rotation by `radians` about `axis` through the quaternion (cos(a/2), sin(a/2) axis); the
// axis is taken as it is, so a longer one scales as well as turns.
Matrix3 RotationAbout(const Vector3& axis, double radians);
// Right and up turned about the normal by the angle in degrees; nothing for 0.
void SpinAxes(ViewAxes& axes, float degrees);

// The four corners of a quad around `centre` with half axes `rh` and `uh`, counterclockwise from
// (-rh, -uh), textured (0,0), (1,0), (1,1), (0,1).
void WriteFacingQuad(InterleavedVertex* out, const Vector3& centre, const Vector3& rh, const Vector3& uh,
                     const Vector3& normal);
// A quad drawn in immediate mode: its normal and colour, then its corners counterclockwise,
// textured (0,0), (1,0), (1,1), (0,1).
struct ColouredQuad {
    Vector3 normal;
    float rgba[4];
    Vector3 corners[4];
};
// glColor drives the ambient and diffuse material of both faces.
void EnableColourMaterial();
// One GL_QUADS batch of them.
void DrawColouredQuads(const std::vector<ColouredQuad>& quads);

// glInterleavedArrays and one GL_QUADS array draw. The arrays stay bound for the chain's next
// effect, which may draw as many elements as these.
void DrawInterleavedQuads(const std::vector<InterleavedVertex>& vertices);

// The first index of each distinct position (bit for bit), in order of first appearance. With
// `entryOf`, also the entry each vertex falls on.
std::vector<std::int32_t> DistinctPositions(const Vector3* positions, std::int32_t count,
                                            std::vector<std::int32_t>* entryOf = nullptr);

class Spatial;
class TriMesh;
struct ColorRGB;

// A host mesh's vertex positions and normals as far as both the count and the containers go.
struct MeshVertices {
    const Vector3* positions = nullptr;
    const Vector3* normals = nullptr;
    std::int32_t count = 0;        // positions
    std::int32_t normalCount = 0;  // normals, at most `count`
};
MeshVertices VerticesOf(const TriMesh* mesh);

// The diffuse colour of the material state listed on the node itself (inherited ones are not
// looked at); false, `colour` untouched, without one.
bool OwnDiffuse(const Spatial* node, ColorRGB& colour);

}  // namespace Vesk
