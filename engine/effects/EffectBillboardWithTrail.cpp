/*
 * Draws swaying billboards and the line segments that join each point's places at successive past
 * times. FillQuads must run before BuildTrail, both because it builds the point list the trail
 * walks and because the trail leaves the host at a past time. m_busy is set while the trail
 * re-evaluates the scene, so that this effect's own m_time and controllers are not moved along
 * with it.
 */
#include "engine/effects/EffectBillboardWithTrail.h"

#include "engine/core/Controller.h"
#include "engine/effects/EffectRecord.h"
#include "engine/geometry/TriMesh.h"
#include "foundation/FloatToInt.h"
#include "foundation/Random.h"

#include <GL/gl.h>

#include <cmath>

namespace Vesk {

constinit const TypeRecord EffectBillboardWithTrail::TYPE("EffectBillboardWithTrail", &EffectState::TYPE);

EffectBillboardWithTrail::EffectBillboardWithTrail()
{
    RegisterRecordParams(*this);
}

std::unique_ptr<StringTree> EffectBillboardWithTrail::DumpFields(bool expand) { return DumpEffect(*this, expand); }

bool EffectBillboardWithTrail::UpdateTime(float time)
{
    if (m_busy) return true;
    UpdateControllers(*this, time);
    m_time = time;
    return true;
}

Vector3 EffectBillboardWithTrail::SwayOffset(std::int32_t type, float phase, float a)
{
    // The truncated phase is the seed, so 3.2 and 3.9 give the same random offset, and a trail
    // step at either time finds it again.
    SeedRandom(static_cast<std::uint32_t>(TruncateToInt(phase)));
    const float s = a * std::sin(phase), c = a * std::cos(phase);
    // Spreads a random number over -a to a: 0 gives -a, and 32767, scaled to about 1, gives about
    // a.
    auto r = [a] { return a * (static_cast<float>(Random()) * 3.0518509e-5f - 0.5f) * 2.0f; };
    switch (type) {
    case 1: return {s, c, 0};
    case 2: return {s, 0, c};
    case 3: return {0, s, c};
    case 4: return {s, 0, 0};
    case 5: return {0, s, 0};
    case 6: return {0, 0, s};
    case 7: return {r(), 0, 0};
    case 8: return {0, r(), 0};
    case 9: return {0, 0, r()};
    // The first number drawn goes to the last component. Naming them fixes that order, since a
    // braced list is evaluated from left to right.
    case 10: { const float r1 = r(), r2 = r(); return {r2, r1, 0}; }
    case 11: { const float r1 = r(), r2 = r(); return {r2, 0, r1}; }
    case 12: { const float r1 = r(), r2 = r(); return {0, r2, r1}; }
    case 13: { const float r1 = r(), r2 = r(), r3 = r(); return {r3, r2, r1}; }
    default: return {0, 0, 0};
    }
}

void EffectBillboardWithTrail::BuildPoints(const MeshVertices& mesh)
{
    if (mode == MODE_ORIGIN) m_points.assign(1, -1);
    else if (mode == MODE_VERTICES) m_points = DistinctPositions(mesh.positions, mesh.count);
    m_vertices.assign(4 * m_points.size(), InterleavedVertex{});
    // Starts at -1, which is neither mode, so the first FillQuads builds the list; after that only
    // a change of mode does.
    m_builtMode = mode;
    ++m_pointBuilds;
}

Vector3 EffectBillboardWithTrail::PointPosition(std::size_t i, const MeshVertices& mesh) const
{
    const std::int32_t vertex = m_points[i];
    // An index past the current vertex count also falls back to the origin, so a mesh that has
    // shrunk is not read beyond its end.
    return vertex >= 0 && vertex < mesh.count ? mesh.positions[vertex] : Vector3::Zero();
}

bool EffectBillboardWithTrail::FillQuads(const float modelview[16])
{
    const TriMesh* host = As<TriMesh>(GetOwner());
    if (!host) return false;
    const MeshVertices mesh = VerticesOf(host);
    if (mode != m_builtMode) BuildPoints(mesh);
    ViewAxes axes = ViewAxesOf(modelview, true);
    SpinAxes(axes, angle);
    const Vector3 rh = axes.right * (sizeX / 2), uh = axes.up * (sizeY / 2);
    const Vector3 d = SwayOffset(offsetType, m_time * phaseScale + phaseShift, amplitude);
    for (std::size_t i = 0; i < m_points.size(); ++i)
        WriteFacingQuad(&m_vertices[4 * i], PointPosition(i, mesh) + d, rh, uh, axes.normal);
    return true;
}

std::vector<EffectBillboardWithTrail::TrailLine> EffectBillboardWithTrail::BuildTrail()
{
    std::vector<TrailLine> lines;
    TriMesh* host = As<TriMesh>(GetOwner());
    if (!host || segments < 1) return lines;
    m_busy = true;
    Matrix4 wPrev;
    host->BuildOffsetWorldMatrix(wPrev);
    float phasePrev = m_time * phaseScale + phaseShift, aPrev = amplitude;
    // A trailLength of 1 over 5 segments steps back 0.2 at a time, from m_time - 0.2 to m_time -
    // 1.
    const float dt = trailLength / static_cast<float>(segments);
    float t = m_time;
    // Only these three parameters are re-evaluated for the past sway; offsetType keeps its present
    // value along the trail.
    Controller* const sway[] = {GetDudaController(PARAM_PHASE_SHIFT), GetDudaController(PARAM_PHASE_SCALE),
                                GetDudaController(PARAM_AMPLITUDE)};
    for (std::int32_t k = 0; k < segments; ++k) {
        t -= dt;
        // The host's ancestors and the host itself at the past time; the host's siblings stay.
        host->UpdateFromRoot(t);
        Matrix4 w;
        host->BuildOffsetWorldMatrix(w);
        for (Controller* controller : sway)
            if (controller) controller->Update(t);
        const float phase = t * phaseScale + phaseShift, a = amplitude;
        const Vector3 dPrev = SwayOffset(offsetType, phasePrev, aPrev), d = SwayOffset(offsetType, phase, a);
        // Fades by age: 5 segments get 1, 0.8, 0.6, 0.4 and 0.2.
        const float alpha = 1.0f - static_cast<float>(k) / static_cast<float>(segments);
        const MeshVertices mesh = VerticesOf(host);
        for (std::size_t i = 0; i < m_points.size(); ++i) {
            const Vector3 p = PointPosition(i, mesh);
            // Both ends use the vertex position read at this step; the matrices and sway offsets
            // of the two times set them apart.
            lines.push_back({alpha, wPrev.TransformPoint(p + dPrev), w.TransformPoint(p + d)});
        }
        wPrev = w, phasePrev = phase, aPrev = a;
    }
    m_busy = false;
    return lines;
}

bool EffectBillboardWithTrail::Draw()
{
    float modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    if (FillQuads(modelview) && segments >= 1) {
        glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_LINE_BIT);
        const Vector3 n = ViewAxesOf(modelview, true).normal;
        // The renderer pushed the host's draw matrix on the camera's: the trail draws in world space.
        glMatrixMode(GL_MODELVIEW);
        // The pop uncovers the camera's matrix and the push copies it, so the stack depth stays as
        // the renderer left it and the host's matrix can be loaded back over the copy afterwards.
        glPopMatrix();
        glPushMatrix();
        const std::vector<TrailLine> lines = BuildTrail();
        EnableColourMaterial();
        glDisable(GL_TEXTURE_2D);
        glLineWidth(lineWidth);
        glBegin(GL_LINES);
        glNormal3f(n.x, n.y, n.z);
        for (const TrailLine& line : lines) {
            glColor4f(trailColor.r, trailColor.g, trailColor.b, line.alpha);
            glVertex3f(line.from.x, line.from.y, line.from.z);
            glVertex3f(line.to.x, line.to.y, line.to.z);
        }
        glEnd();
        glLoadMatrixf(modelview);
        glPopAttrib();
    }
    if (!m_vertices.empty()) DrawInterleavedQuads(m_vertices);
    return true;
}

}  // namespace Vesk
