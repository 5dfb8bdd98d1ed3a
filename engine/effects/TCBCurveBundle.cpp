/*
 * Seeded random keys become curves, curves become sample points, and the sample points become
 * fading line strips. Update drives the first two steps and compares the parameters with those of
 * the last run, so that Rebuild and Resample run only when their inputs change. Rebuild sizes the
 * sample vectors and Resample fills them, so a rebuild is always followed by a resample. Drawing
 * belongs between BeginLines and EndLines, after Update.
 */
#include "engine/effects/TCBCurveBundle.h"

#include "engine/effects/EffectSupport.h"
#include "engine/geometry/TriMesh.h"
#include "foundation/Random.h"

#include <GL/gl.h>

namespace Vesk {

// The sampled range and line width are left out, so changing them keeps the curves. The sample
// count is included because Rebuild sizes the sample vectors.
TCBCurveBundle::Built TCBCurveBundle::BuildParams() const
{
    const Params& p = params;
    return {{p.mode, p.curveCount, p.keyCount, p.seed, p.sampleCount},
            {p.spreadX, p.spreadY, p.spreadZ, p.tension, p.continuity, p.bias}};
}

void TCBCurveBundle::Update(const TriMesh* host)
{
    // The table is taken once and not refreshed for a later host, which is why Rebuild checks its
    // indices against the current vertex count.
    if (host && !m_tableBuilt) {
        const MeshVertices v = VerticesOf(host);
        m_hostTable = DistinctPositions(v.positions, v.count);
        m_tableBuilt = true;
    }
    const Built wanted = BuildParams();
    // A parameter that is not a number never compares equal, so it causes a rebuild on every call.
    if (!(wanted == m_built)) {
        Rebuild(host);
        m_built = wanted;
        Resample();
    } else if (!(params.start == m_sampledStart && params.end == m_sampledEnd)) {
        Resample();
    }
    // This runs on each call because the material can change without any parameter changing;
    // without one, the last colour stays.
    OwnDiffuse(host, m_color);
}

namespace {

// Uniform in [-w/2, w/2], one draw.
float Spread(float w) { return static_cast<float>(Random()) * 3.0518509e-05f * w - w * 0.5f; }

}  // namespace

void TCBCurveBundle::Rebuild(const TriMesh* host)
{
    ++m_builds;
    // Clearing comes before the early returns, so rejected parameters leave no curves behind
    // instead of the previous ones.
    m_samples.clear();
    m_curves.clear();
    const Params& p = params;
    // Reseeding for each build makes the same parameters give the same curves again.
    SeedRandom(static_cast<std::uint32_t>(p.seed));
    if (p.curveCount <= 0 || p.keyCount <= 2) return;
    const std::int64_t curves = p.curveCount;
    if (curves * (p.keyCount + 1) > MAX_POINTS || curves * std::max(p.sampleCount, 0) > MAX_POINTS) return;
    const bool hostEnds = p.mode == MODE_SHARED_ENDS || p.mode == MODE_VERTEX_CHAIN;
    if (p.mode < MODE_BOX || p.mode > MODE_VERTEX_CHAIN) return;
    // Modes 2 and 3 run between host vertices: without any there is nothing to run between.
    const MeshVertices mesh = VerticesOf(host);
    std::vector<Vector3> ends;
    for (std::int32_t vertex : m_hostTable)
        if (vertex < mesh.count) ends.push_back(mesh.positions[vertex]);
    if (hostEnds && ends.empty()) return;

    const std::int32_t k = p.keyCount;
    const float step = 1.0f / static_cast<float>(k);
    m_curves.reserve(static_cast<std::size_t>(p.curveCount));
    for (std::int32_t c = 0; c < p.curveCount; ++c) {
        std::vector<TCBCurve::Key> keys(static_cast<std::size_t>(k) + 1);
        float time = 0.0f;
        // k segments need k + 1 keys: 8 segments put them at 0, 0.125 and so on up to 1.
        for (std::int32_t i = 0; i <= k; ++i, time += step) {
            TCBCurve::Key& key = keys[static_cast<std::size_t>(i)];
            key.time = time;
            key.tension = p.tension, key.continuity = p.continuity, key.bias = p.bias;
            // The end keys of modes 2 and 3 are host vertices: no draws are made for them.
            if (hostEnds && (i == 0 || i == k)) {
                const std::size_t size = ends.size();
                // With 10 curves and 8 distinct vertices, shared ends give u = 2, so every curve
                // runs from entry 2 to entry 3. In a chain, curve 7 runs from entry 7 back to
                // entry 0.
                const std::size_t u = static_cast<std::size_t>(p.mode == MODE_SHARED_ENDS ? p.curveCount : c) % size;
                key.point = ends[i == 0 ? u : (u + 1) % size];
                continue;
            }
            // A fan's first key has width 0 and lies at the origin; the box widens with time up to
            // the full spread.
            const float w = p.mode == MODE_FAN ? time : 1.0f;
            // The order z, y, x decides which random draw goes to which axis; changing it changes
            // the curves of every seed.
            key.point.z = Spread(w * p.spreadZ);
            key.point.y = Spread(w * p.spreadY);
            key.point.x = Spread(w * p.spreadX);
        }
        m_curves.emplace_back(std::move(keys));
    }
    m_samples.assign(m_curves.size(), std::vector<Vector3>(static_cast<std::size_t>(std::max(p.sampleCount, 0))));
}

void TCBCurveBundle::Resample()
{
    ++m_sampleRuns;
    const float t0 = params.start, t1 = params.end;
    for (std::size_t c = 0; c < m_curves.size(); ++c) {
        std::vector<Vector3>& samples = m_samples[c];
        const auto n = static_cast<std::int32_t>(samples.size());
        // A single sample has no step: it lies at the start.
        const float step = n > 1 ? (t1 - t0) / static_cast<float>(n - 1) : 0.0f;
        for (std::int32_t i = 0; i < n; ++i)
            samples[static_cast<std::size_t>(i)] = m_curves[c].GetPosition(t0 + static_cast<float>(i) * step);
    }
    m_sampledStart = t0, m_sampledEnd = t1;
}

void TCBCurveBundle::BeginLines() const
{
    // Each push needs its EndLines, or the attribute stack fills up. The current colour is not
    // among the saved bits, so the strip's last colour remains set.
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT);
    EnableColourMaterial();
    glLineWidth(params.lineWidth);
}

void TCBCurveBundle::EndLines() { glPopAttrib(); }

void TCBCurveBundle::DrawFadingStrip(std::int32_t n, const std::function<Vector3(std::int32_t)>& point) const
{
    if (n <= 1) return;
    glBegin(GL_LINE_STRIP);
    // Four points get alpha 1, 0.75, 0.5 and 0.25, so the last one is not fully transparent. The
    // fade shows only with blending enabled, which is not done here.
    float alpha = 1.0f;
    const float fade = 1.0f / static_cast<float>(n);
    for (std::int32_t i = 0; i < n; ++i, alpha -= fade) {
        glColor4f(m_color.r, m_color.g, m_color.b, alpha);
        const Vector3 p = point(i);
        glVertex3f(p.x, p.y, p.z);
    }
    glEnd();
}

}  // namespace Vesk
