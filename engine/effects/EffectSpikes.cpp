/*
 * Stands textured quads on a mesh's vertices in two stages. Draw calls FillSpikes, which runs
 * BuildSpikes until it has succeeded once and from then on only recomputes corners from the mesh's
 * current arrays. Both stages share m_spikes and m_vertices: spike e owns the twelve vertices from
 * 12 * e, so the two are sized together and the fill writes in place.
 */
#include "engine/effects/EffectSpikes.h"

#include "engine/effects/EffectRecord.h"
#include "engine/geometry/TriMesh.h"
#include "foundation/MathConstants.h"

#include <GL/gl.h>

namespace Vesk {

constinit const TypeRecord EffectSpikes::TYPE("EffectSpikes", &EffectState::TYPE);

EffectSpikes::EffectSpikes()
{
    // Ids follow VisitRecord, four members per quad, so quads[1].sizeX gets PARAM_FIRST + 4, which
    // is PARAM_B_SIZE_X.
    RegisterRecordParams(*this);
}

std::unique_ptr<StringTree> EffectSpikes::DumpFields(bool expand)
{
    return DumpEffect(*this, expand, [this] {
        return std::vector<std::string>{
            FormatUnsigned("spikes count =", static_cast<std::uint32_t>(m_spikes.size())),
            FormatFloat("A size x =", quads[0].sizeX),
            FormatFloat("A size y =", quads[0].sizeY),
            FormatFloat("B size x =", quads[1].sizeX),
            FormatFloat("B size y =", quads[1].sizeY),
            FormatFloat("C size x =", quads[2].sizeX),
            FormatFloat("C size y =", quads[2].sizeY),
            FormatFloat("angle =", angle),
            FormatBool("smooth normals =", smoothNormals),
        };
    });
}

bool EffectSpikes::BuildSpikes(const MeshVertices& mesh)
{
    // Every spike stands on its vertex's normal: a mesh short of normals has nothing to stand on.
    if (mesh.count == 0 || mesh.normalCount < mesh.count) return false;
    std::vector<std::int32_t> entryOf;
    const std::vector<std::int32_t> first = DistinctPositions(mesh.positions, mesh.count, &entryOf);
    m_spikes.clear();
    for (std::int32_t vertex : first) m_spikes.push_back({vertex, Vector3::Zero()});
    // Vertices that share a position add into one spike: a cube corner stored three times sums its
    // three face normals.
    for (std::int32_t i = 0; i < mesh.count; ++i) m_spikes[entryOf[i]].averagedNormal += mesh.normals[i];
    for (Spike& spike : m_spikes) spike.averagedNormal.Normalize();
    m_vertices.assign(12 * m_spikes.size(), InterleavedVertex{});
    // Set only on success, so a mesh that had no normals yet is tried again at the next draw.
    m_built = true;
    return true;
}

namespace {

Vector3 UnitOrZero(const Vector3& v)
{
    const float length = v.Length();
    return length > Math::Epsilon ? v / length : Vector3::Zero();
}

// Quad k's corners as multiples of its two half axes, counterclockwise from (-, -).
constexpr float kCorner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

}  // namespace

bool EffectSpikes::FillSpikes()
{
    const TriMesh* host = As<TriMesh>(GetOwner());
    // VerticesOf caps normalCount at count, so the one index test in the loop covers positions as
    // well.
    const MeshVertices mesh = VerticesOf(host);
    if (!m_built && (!host || !BuildSpikes(mesh))) return false;
    if (!host) return true;
    for (std::size_t e = 0; e < m_spikes.size(); ++e) {
        const Spike& spike = m_spikes[e];
        // A vertex or normal gone since the spikes were found keeps its last quads.
        if (spike.vertex >= mesh.normalCount) continue;
        const Vector3 n = smoothNormals ? spike.averagedNormal : mesh.normals[spike.vertex];
        const Vector3& p = mesh.positions[spike.vertex];
        // Perpendicular to n within the xy plane. A normal along z gives exactly zero here, and
        // the x axis stands in.
        Vector3 t = UnitOrZero({n.y, -n.x, 0.0f});
        if (t == Vector3::Zero()) t = Vector3::UnitX();
        if (angle != 0.0f) t = RotationAbout(n, angle * Math::DegToRad) * t;
        const Vector3 s = UnitOrZero(t.Cross(n));
        // Per quad: its normal and the two axes it spans.
        const Vector3 frame[3][3] = {{n, t, s}, {t, n, s}, {s, t, n}};
        InterleavedVertex* out = &m_vertices[12 * e];
        for (int q = 0; q < 3; ++q) {
            const Quad& quad = quads[q];
            // Half sizes, because corners run from -1 to 1: a size of 5 reaches 2.5 either side of
            // the vertex. B's x size runs along the normal, but for C it is the y size.
            const Vector3 a = frame[q][1] * (quad.sizeX * 0.5f), b = frame[q][2] * (quad.sizeY * 0.5f);
            for (int k = 0; k < 4; ++k) {
                // The inequality acts as an exclusive or: a set flip swaps 0 and 1.
                const float u = (kCorner[k][0] > 0) != (quad.flipX != 0) ? 1.0f : 0.0f;
                const float v = (kCorner[k][1] > 0) != (quad.flipY != 0) ? 1.0f : 0.0f;
                *out++ = {{u, v}, frame[q][0], p + a * kCorner[k][0] + b * kCorner[k][1]};
            }
        }
    }
    return true;
}

bool EffectSpikes::Draw()
{
    if (FillSpikes()) DrawInterleavedQuads(m_vertices);
    return true;
}

}  // namespace Vesk
