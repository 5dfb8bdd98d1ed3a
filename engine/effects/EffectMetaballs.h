#pragma once
// Up to eight balls, each adding an inverse-square field, sampled on a regular grid centred on the
// host's origin and polygonised by marching cubes into lit triangles. The grid's arrays are sized
// by the maximum resolutions and made again only when a size or a maximum changes; the field is
// computed afresh at every draw. Nothing of the host's geometry is read.

#include "engine/effects/EffectRecord.h"
#include "foundation/Vector3.h"

#include <vector>

namespace Vesk {

class EffectMetaballs : public RecordedEffect<EffectMetaballs> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    enum Param : std::int32_t {
        PARAM_SIZE_X = PARAM_FIRST,  // .. z
        PARAM_MAX_RESOLUTION_X = PARAM_FIRST + 3,  // .. z
        PARAM_SHOW_GRID_POINTS = PARAM_FIRST + 6,
        PARAM_RESOLUTION_X = PARAM_FIRST + 7,  // .. z
        PARAM_ISO_LEVEL = PARAM_FIRST + 10,
        PARAM_TIME_SHIFT,
        PARAM_TIME_SCALE,
        PARAM_BALL_FIRST  // ball k's seven values from PARAM_BALL_FIRST + 7 k
    };
    static constexpr std::int32_t BALLS = 8;
    // A grid of more cells than this is not made, as an allocation that failed.
    static constexpr std::int64_t MAX_CELLS = std::int64_t(1) << 22;

    // A ball counts only when `enabled` is exactly 1. The two further values are kept and streamed.
    struct Ball {
        std::int32_t enabled = 0;
        float radius = 0.0f;
        float further[2] = {};
        Vector3 centre;
    };

    EffectMetaballs();

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetEffectKind() const override { return METABALLS; }
    // Controllers at (time + shift) x scale, the resolutions clamped to the maxima, then the grid
    // made or rebuilt as needed.
    bool UpdateTime(float time) override;
    // False, nothing drawn, while the grid is not built.
    bool Draw() override;

    struct SurfaceVertex {
        Vector3 normal, position;
    };
    // The field and the surface's triangles, three vertices each in drawing order; false while
    // the grid is not built.
    bool Polygonise(std::vector<SurfaceVertex>& triangles);
    bool IsGridValid() const { return m_valid; }
    // The field value at a built grid point (i along x, j along y, k along z) after Polygonise.
    float GetFieldValue(std::int32_t i, std::int32_t j, std::int32_t k) const;

    Vector3 size{100.0f, 100.0f, 100.0f};
    std::int32_t maxResolution[3] = {64, 64, 64};
    std::uint8_t showGridPoints = 0;
    std::int32_t resolution[3] = {64, 64, 64};
    float isoLevel = 1.0f;
    float timeShift = 0.0f;
    float timeScale = 1.0f;
    Ball balls[BALLS];  // no stream sets them: all disabled, radius 0, at the origin

    template <class Self, class Visit>
    static void VisitRecord(Self& self, Visit visit)
    {
        visit(self.size), visit(self.maxResolution), visit(self.showGridPoints), visit(self.resolution);
        visit(self.isoLevel), visit(self.timeShift), visit(self.timeScale);
        for (auto& b : self.balls) visit(b.enabled), visit(b.radius), visit(b.further), visit(b.centre);
    }

protected:
    ~EffectMetaballs() override = default;

private:
    struct GridPoint {
        Vector3 position;
        float value;
        Vector3 direction;
    };
    bool Allocate();
    void Build();
    std::int32_t PointIndex(std::int32_t i, std::int32_t j, std::int32_t k) const
    {
        return (i * (m_built[1] + 1) + j) * (m_built[2] + 1) + k;
    }

    Vector3 m_cachedSize{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    std::int32_t m_cachedMax[3] = {-1, -1, -1};
    std::vector<GridPoint> m_points;  // sized by the maxima
    bool m_allocated = false;
    std::int32_t m_built[3] = {-1, -1, -1};
    bool m_valid = false;
    std::vector<SurfaceVertex> m_surface;
};

}  // namespace Vesk
