/*
 * Gives the effects their common geometry, drawing and lookup steps. For camera-facing quads,
 * ViewAxesOf takes the axes from the modelview matrix, SpinAxes may turn them, and the caller
 * places corners along them. For effects built on a mesh, VerticesOf bounds the arrays and
 * DistinctPositions merges repeated points. Of the two drawing routines, DrawInterleavedQuads
 * leaves its array bound for later effects, while DrawColouredQuads sends vertices one by one and
 * leaves the bound arrays alone.
 */
#include "engine/effects/EffectSupport.h"

#include "engine/effects/EffectState.h"
#include "engine/geometry/TriMesh.h"
#include "engine/render/ValueStates.h"
#include "foundation/MathConstants.h"
#include "foundation/Quaternion.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace Vesk {

ViewAxes ViewAxesOf(const float m[16], bool unitNormal)
{
    ViewAxes axes;
    // The matrix is column-major, so these three elements are its first row: the eye's x axis seen
    // from object space. Any scale stays in the axes; a uniform scale of 2 gives right and up
    // length 2 and an unnormalised normal length 4.
    axes.right = {m[0], m[4], m[8]};
    axes.up = {m[1], m[5], m[9]};
    axes.normal = axes.right.Cross(axes.up);
    if (unitNormal) axes.normal.Normalize();
    return axes;
}

Matrix3 RotationAbout(const Vector3& axis, double radians)
{
    // A quaternion takes half the angle, and it has unit length only when the axis has.
    const float s = static_cast<float>(std::sin(radians * 0.5));
    const Quaternion q(static_cast<float>(std::cos(radians * 0.5)), s * axis.x, s * axis.y, s * axis.z);
    return q.ToRotationMatrix();
}

void SpinAxes(ViewAxes& axes, float degrees)
{
    if (degrees == 0.0f) return;
    // Both axes turn about their common normal, so the quad stays in its plane.
    const Matrix3 spin = RotationAbout(axes.normal, degrees * Math::DegToRad);
    axes.right = spin * axes.right;
    axes.up = spin * axes.up;
}

// rh and uh are half extents: rh = (2, 0, 0) and uh = (0, 1, 0) give a quad 4 wide and 2 high.
void WriteFacingQuad(InterleavedVertex* out, const Vector3& centre, const Vector3& rh, const Vector3& uh,
                     const Vector3& normal)
{
    out[0] = {{0, 0}, normal, centre - rh - uh};
    out[1] = {{1, 0}, normal, centre + rh - uh};
    out[2] = {{1, 1}, normal, centre + rh + uh};
    out[3] = {{0, 1}, normal, centre - rh + uh};
}

void DrawInterleavedQuads(const std::vector<InterleavedVertex>& vertices)
{
    // Stride 0 means tightly packed, so InterleavedVertex must be exactly two, three and three
    // floats. OpenGL keeps the pointer, so the vector must stay alive and unmoved while later
    // effects draw from it.
    glInterleavedArrays(GL_T2F_N3F_V3F, 0, vertices.data());
    const auto count = static_cast<std::int32_t>(vertices.size());
    // Set even for an empty vector, so that later effects find 0 elements to draw.
    EffectState::SetBoundElementCount(count);
    if (count > 0) glDrawArrays(GL_QUADS, 0, count);
}

void EnableColourMaterial()
{
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
}

void DrawColouredQuads(const std::vector<ColouredQuad>& quads)
{
    static constexpr float kUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glBegin(GL_QUADS);
    for (const ColouredQuad& quad : quads) {
        // Normal and colour stay current in OpenGL, so once per quad serves all four corners.
        glNormal3f(quad.normal.x, quad.normal.y, quad.normal.z);
        glColor4fv(quad.rgba);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2fv(kUv[k]);
            glVertex3f(quad.corners[k].x, quad.corners[k].y, quad.corners[k].z);
        }
    }
    glEnd();
}

namespace {

// Comparing bits keeps equality in step with the hash; it also makes 0.0 and -0.0 different
// positions.
struct PositionBits {
    std::uint32_t w[3];
    bool operator==(const PositionBits&) const = default;
};

struct PositionHash {
    std::size_t operator()(const PositionBits& p) const
    {
        return (static_cast<std::size_t>(p.w[0]) * 0x9E3779B97F4A7C15ull) ^ (static_cast<std::size_t>(p.w[1]) << 21) ^
               (static_cast<std::size_t>(p.w[2]) * 0xC2B2AE3D27D4EB4Full);
    }
};

}  // namespace

std::vector<std::int32_t> DistinctPositions(const Vector3* positions, std::int32_t count,
                                            std::vector<std::int32_t>* entryOf)
{
    std::vector<std::int32_t> first;
    if (entryOf) entryOf->clear();
    if (!positions || count <= 0) return first;
    first.reserve(static_cast<std::size_t>(count / 2));
    std::unordered_map<PositionBits, std::int32_t, PositionHash> seen;
    for (std::int32_t i = 0; i < count; ++i) {
        PositionBits bits;
        std::memcpy(bits.w, &positions[i], sizeof bits.w);
        // The value offered is the index the next entry of first will take, so the push must
        // follow at once. Points A, B, A give first = {0, 1} and entryOf = {0, 1, 0}.
        auto [at, added] = seen.try_emplace(bits, static_cast<std::int32_t>(first.size()));
        if (added) first.push_back(i);
        if (entryOf) entryOf->push_back(at->second);
    }
    return first;
}


MeshVertices VerticesOf(const TriMesh* mesh)
{
    MeshVertices v;
    if (!mesh) return v;
    const SmartVector3fDataContainer* positions = mesh->GetVertices();
    if (!positions) return v;
    v.positions = positions->GetData();
    // The smaller of the two counts wins: a mesh of 100 vertices with 80 stored positions gives
    // 80. The pointers are borrowed from the mesh's containers.
    v.count = std::max(0, std::min(mesh->GetVertexQuantity(), positions->GetQuantity()));
    if (const SmartVector3fDataContainer* normals = mesh->GetNormalContainer()) {
        v.normals = normals->GetData();
        v.normalCount = std::min(v.count, normals->GetQuantity());
    }
    return v;
}


// On false the colour is untouched, so callers set their default beforehand.
bool OwnDiffuse(const Spatial* node, ColorRGB& colour)
{
    if (!node) return false;
    const Pointer<RenderState> state = node->GetRenderState(RenderState::MATERIAL);
    const auto* material = As<MaterialState>(state.Get());
    if (!material) return false;
    colour = material->diffuse;
    return true;
}

}  // namespace Vesk
