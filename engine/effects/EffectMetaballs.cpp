/*
 * Samples the balls' summed field on a grid and draws the surface where it crosses isoLevel.
 * UpdateTime runs the controllers and keeps the grid current: Allocate sizes the storage by the
 * maxima, and Build lays out the positions for the resolution in use. Draw then has Polygonise
 * fill in the field and emit triangles. m_built holds the resolution the points were laid out with
 * and sets the index strides, so readers of the grid go by it and not by resolution.
 */
#include "engine/effects/EffectMetaballs.h"

#include "engine/core/Controller.h"
#include "engine/effects/EffectRecord.h"
#include "engine/effects/MarchingCubesTables.h"

#include <GL/gl.h>

#include <algorithm>

namespace Vesk {

constinit const TypeRecord EffectMetaballs::TYPE("EffectMetaballs", &EffectState::TYPE);

EffectMetaballs::EffectMetaballs()
{
    // Each triple takes consecutive ids for x, y and z.
    for (int a = 0; a < 3; ++a) {
        AddParam(PARAM_SIZE_X + a, &size[a]);
        AddParam(PARAM_MAX_RESOLUTION_X + a, &maxResolution[a]);
        AddParam(PARAM_RESOLUTION_X + a, &resolution[a]);
    }
    AddParam(PARAM_SHOW_GRID_POINTS, &showGridPoints);
    AddParam(PARAM_ISO_LEVEL, &isoLevel);
    AddParam(PARAM_TIME_SHIFT, &timeShift);
    AddParam(PARAM_TIME_SCALE, &timeScale);
    // Seven ids a ball, in this order: the radius of ball 1 is PARAM_BALL_FIRST + 8.
    std::int32_t id = PARAM_BALL_FIRST;
    for (Ball& b : balls) {
        AddParam(id++, &b.enabled);
        AddParam(id++, &b.radius);
        AddParam(id++, &b.further[0]);
        AddParam(id++, &b.further[1]);
        AddParam(id++, &b.centre.x);
        AddParam(id++, &b.centre.y);
        AddParam(id++, &b.centre.z);
    }
}

std::unique_ptr<StringTree> EffectMetaballs::DumpFields(bool expand) { return DumpEffect(*this, expand); }

bool EffectMetaballs::Allocate()
{
    m_points.clear();
    m_allocated = false;
    // The grid's arrays are gone, so what was built on them is too.
    m_valid = false;
    std::int64_t cells = 1, points = 1;
    for (std::int32_t m : maxResolution) {
        if (m <= 0 || m > MAX_CELLS) return false;
        cells *= m, points *= m + 1;
        // Checked after each axis, so the product stays within 64 bits: at most 2^22 times 2^22
        // before it is refused. Points outnumber cells by one along each axis, so 64 cells a side
        // need 65 x 65 x 65 points.
        if (cells > MAX_CELLS) return false;
    }
    m_points.resize(static_cast<std::size_t>(points));
    m_allocated = true;
    m_cachedSize = size;
    std::copy(std::begin(maxResolution), std::end(maxResolution), m_cachedMax);
    return true;
}

void EffectMetaballs::Build()
{
    const std::int32_t* r = resolution;
    if (r[0] <= 0 || r[1] <= 0 || r[2] <= 0) {
        m_valid = false;
        return;
    }
    // Must precede the loops, as PointIndex takes its strides from m_built.
    std::copy(r, r + 3, m_built);
    for (std::int32_t i = 0; i <= r[0]; ++i)
        for (std::int32_t j = 0; j <= r[1]; ++j)
            for (std::int32_t k = 0; k <= r[2]; ++k) {
                GridPoint& p = m_points[static_cast<std::size_t>(PointIndex(i, j, k))];
                // Centres the grid on the origin: with size.x 100 and 64 cells, i = 0 lies at -50,
                // i = 32 at 0 and i = 64 at 50.
                p.position = {size.x * static_cast<float>(i) / static_cast<float>(r[0]) - size.x / 2,
                              size.y * static_cast<float>(j) / static_cast<float>(r[1]) - size.y / 2,
                              size.z * static_cast<float>(k) / static_cast<float>(r[2]) - size.z / 2};
            }
    m_valid = true;
}

bool EffectMetaballs::UpdateTime(float time)
{
    UpdateControllers(*this, (time + timeShift) * timeScale);
    // Keeps the points Build writes within the storage, which is sized by the maxima.
    for (int a = 0; a < 3; ++a) resolution[a] = std::min(resolution[a], maxResolution[a]);
    const bool reallocate = !m_allocated || !(size == m_cachedSize) ||
                            !std::equal(std::begin(maxResolution), std::end(maxResolution), m_cachedMax);
    if (reallocate) {
        // A refused grid leaves m_allocated false, so the next update tries again.
        if (!Allocate()) return true;
    } else if (std::equal(resolution, resolution + 3, m_built)) {
        return true;
    }
    Build();
    return true;
}

float EffectMetaballs::GetFieldValue(std::int32_t i, std::int32_t j, std::int32_t k) const
{
    return m_points[static_cast<std::size_t>(PointIndex(i, j, k))].value;
}

bool EffectMetaballs::Polygonise(std::vector<SurfaceVertex>& out)
{
    out.clear();
    if (!m_valid) return false;
    // The points in use are packed at the front of m_points, which may be longer when the
    // resolution is below its maximum.
    const std::size_t used = static_cast<std::size_t>(m_built[0] + 1) * static_cast<std::size_t>(m_built[1] + 1) *
                             static_cast<std::size_t>(m_built[2] + 1);
    for (std::size_t p = 0; p < used; ++p) m_points[p].value = 0.0f, m_points[p].direction = Vector3::Zero();
    for (const Ball& ball : balls) {
        if (ball.enabled != 1) continue;
        const float s = ball.radius * ball.radius;
        for (std::size_t p = 0; p < used; ++p) {
            GridPoint& point = m_points[p];
            const Vector3 d = point.position - ball.centre;
            float f = d.Dot(d);
            if (f == 0.0f) f = 0.001f;
            // A ball of radius 10 adds 1 at distance 10, so alone at the default level its surface
            // lies at its radius.
            point.value += s / f;
            float g = f * f;
            // A tiny but nonzero f can still underflow to zero when squared.
            if (g == 0.0f) g = 0.001f;
            // Points away from the ball, along the falling field: half the negated gradient of s /
            // f. The sum serves as the surface normal, without being scaled to unit length.
            point.direction += d * (s / g);
        }
    }

    using namespace MarchingCubes;
    // The corners' grid offsets (i, j, k) in the tables' corner order: x on k, y on j, z on i.
    static constexpr std::int32_t kCorner[8][3] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0},
                                                   {1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 0}};
    const float level = isoLevel;
    for (std::int32_t i = 0; i < m_built[0]; ++i)
        for (std::int32_t j = 0; j < m_built[1]; ++j)
            for (std::int32_t k = 0; k < m_built[2]; ++k) {
                const GridPoint* corner[8];
                int cube = 0;
                for (int c = 0; c < 8; ++c) {
                    corner[c] = &m_points[static_cast<std::size_t>(
                        PointIndex(i + kCorner[c][0], j + kCorner[c][1], k + kCorner[c][2]))];
                    // Bit c marks a corner outside the surface; a cube wholly inside or outside
                    // has no crossed edge and is skipped.
                    if (corner[c]->value < level) cube |= 1 << c;
                }
                const std::uint16_t mask = kEdgeTable[cube];
                if (!mask) continue;
                SurfaceVertex edge[12];
                for (int e = 0; e < 12; ++e) {
                    if (!(mask & (1 << e))) continue;
                    const GridPoint& a = *corner[kEdgeCorners[e][0]];
                    const GridPoint& b = *corner[kEdgeCorners[e][1]];
                    // A crossed edge has one end below the level and the other not, so the divisor
                    // is not zero. Values 0.5 and 1.5 at level 1 give mu 0.5, the middle.
                    const float mu = (level - a.value) / (b.value - a.value);
                    edge[e] = {a.direction + (b.direction - a.direction) * mu, a.position + (b.position - a.position) * mu};
                }
                const std::int8_t* row = kTriangleTable[cube];
                // A negative entry ends the row. The second and third corners are swapped, which
                // reverses the table's winding.
                for (int t = 0; row[t] >= 0; t += 3) {
                    out.push_back(edge[row[t]]);
                    out.push_back(edge[row[t + 2]]);
                    out.push_back(edge[row[t + 1]]);
                }
            }
    return true;
}

bool EffectMetaballs::Draw()
{
    if (!Polygonise(m_surface)) return false;
    glBegin(GL_TRIANGLES);
    for (const SurfaceVertex& v : m_surface) {
        glNormal3fv(&v.normal.x);
        glVertex3fv(&v.position.x);
    }
    glEnd();
    if (showGridPoints) {
        glBegin(GL_POINTS);
        const std::size_t used = static_cast<std::size_t>(m_built[0] + 1) * static_cast<std::size_t>(m_built[1] + 1) *
                                 static_cast<std::size_t>(m_built[2] + 1);
        for (std::size_t p = 0; p < used; ++p) glVertex3fv(&m_points[p].position.x);
        glEnd();
    }
    return true;
}

}  // namespace Vesk
