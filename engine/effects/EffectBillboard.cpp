/*
 * Turns the host mesh's distinct vertex positions into view-facing quads. Draw reads the current
 * modelview matrix, FillQuads rewrites the vertex array from it, and the array then goes to
 * OpenGL. The point list is made once; later calls only refresh the corners.
 */
#include "engine/effects/EffectBillboard.h"

#include "engine/effects/EffectRecord.h"
#include "engine/geometry/TriMesh.h"

#include <GL/gl.h>

namespace Vesk {

constinit const TypeRecord EffectBillboard::TYPE("EffectBillboard", &EffectState::TYPE);

EffectBillboard::EffectBillboard()
{
    RegisterRecordParams(*this);
}

std::unique_ptr<StringTree> EffectBillboard::DumpFields(bool expand)
{
    return DumpEffect(*this, expand, [this] {
        return std::vector<std::string>{FormatFloat("size x =", sizeX), FormatFloat("size y =", sizeY),
                                        FormatFloat("angle =", angle)};
    });
}

bool EffectBillboard::FillQuads(const float modelview[16])
{
    const MeshVertices mesh = VerticesOf(As<TriMesh>(GetOwner()));
    if (!As<TriMesh>(GetOwner())) return false;
    // m_points holds vertex indices, not positions, and m_vertices has four entries for each:
    // point 3 fills entries 12 to 15.
    if (!m_built) {
        m_points = DistinctPositions(mesh.positions, mesh.count);
        m_vertices.assign(4 * m_points.size(), InterleavedVertex{});
        m_built = true;
    }
    ViewAxes axes = ViewAxesOf(modelview, true);
    SpinAxes(axes, angle);
    // Half extents, as each quad is centred on its point: a sizeX of 100 reaches 50 to either
    // side.
    const Vector3 rh = axes.right * (sizeX / 2), uh = axes.up * (sizeY / 2);
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        // A vertex gone since the points were found keeps its last quad.
        if (m_points[i] >= mesh.count) continue;
        WriteFacingQuad(&m_vertices[4 * i], mesh.positions[m_points[i]], rh, uh, axes.normal);
    }
    return true;
}

bool EffectBillboard::Draw()
{
    float modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    if (!FillQuads(modelview)) return true;
    DrawInterleavedQuads(m_vertices);
    return true;
}

}  // namespace Vesk
