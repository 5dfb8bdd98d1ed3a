#pragma once
// The bundle of random Kochanek-Bartels curves that the curve field and the curve morph draw:
// their fourteen parameters, the curves built from a seeded random sequence, the points sampled
// along them, and the host mesh's distinct vertices that modes 2 and 3 run between. Curves are
// built again only when a build parameter changes, and sampled again only when the sampled range
// changes.

#include "foundation/ColorRGB.h"
#include "foundation/TCBCurve.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Vesk {

class TriMesh;

class TCBCurveBundle {
public:
    // Where the keys lie: in a box around the origin, fanning out of the origin, from the same
    // host vertex to the next for every curve, or from host vertex c to the next for curve c.
    enum Mode : std::int32_t { MODE_BOX, MODE_FAN, MODE_SHARED_ENDS, MODE_VERTEX_CHAIN };
    static constexpr std::int32_t PARAM_COUNT = 14;
    // More points than this in all curves' keys or samples together build no curves.
    static constexpr std::int64_t MAX_POINTS = std::int64_t(1) << 22;

    struct Params {
        std::int32_t mode = MODE_BOX;
        std::int32_t curveCount = 10;
        std::int32_t keyCount = 8;  // segments per curve
        float spreadX = 100.0f, spreadY = 100.0f, spreadZ = 100.0f;
        float tension = 0.0f, continuity = 0.0f, bias = 0.0f;
        std::int32_t seed = 0;
        std::int32_t sampleCount = 50;  // points per drawn curve
        float start = 0.0f, end = 1.0f;
        float lineWidth = 1.0f;
    };

    Params params;

    template <class Self, class Visit>
    static void VisitParams(Self& self, Visit visit)
    {
        auto& p = self.params;
        visit(p.mode), visit(p.curveCount), visit(p.keyCount), visit(p.spreadX), visit(p.spreadY), visit(p.spreadZ);
        visit(p.tension), visit(p.continuity), visit(p.bias), visit(p.seed), visit(p.sampleCount);
        visit(p.start), visit(p.end), visit(p.lineWidth);
    }

    // The host table on the first call with a host; curves and samples brought up to the
    // parameters; the colour from the host's own material when it has one.
    void Update(const TriMesh* host);
    // glPushAttrib, colour material and line width; EndLines pops.
    void BeginLines() const;
    static void EndLines();
    // One line strip fading from opaque by 1/n per point, through point(i) for i < n; nothing for
    // n <= 1.
    void DrawFadingStrip(std::int32_t n, const std::function<Vector3(std::int32_t)>& point) const;

    const std::vector<TCBCurve>& GetCurves() const { return m_curves; }
    const std::vector<std::vector<Vector3>>& GetSamples() const { return m_samples; }
    const ColorRGB& GetColor() const { return m_color; }
    std::int32_t GetBuildCount() const { return m_builds; }
    std::int32_t GetSampleRunCount() const { return m_sampleRuns; }

private:
    void Rebuild(const TriMesh* host);
    void Resample();
    // The build parameters as they were at the last build (integers then floats), first never.
    struct Built {
        std::int32_t ints[5] = {-1, -1, -1, -1, -1};  // mode, curves, keys, seed, samples
        float floats[6] = {3.4028235e38f, 3.4028235e38f, 3.4028235e38f, 3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
        bool operator==(const Built&) const = default;
    };
    Built BuildParams() const;

    Built m_built;
    float m_sampledStart = 3.4028235e38f, m_sampledEnd = 3.4028235e38f;
    std::vector<TCBCurve> m_curves;
    std::vector<std::vector<Vector3>> m_samples;
    std::vector<std::int32_t> m_hostTable;
    bool m_tableBuilt = false;
    ColorRGB m_color{1.0f, 1.0f, 1.0f};
    std::int32_t m_builds = 0, m_sampleRuns = 0;
};

}  // namespace Vesk
