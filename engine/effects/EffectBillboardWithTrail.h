#pragma once
// Camera-facing quads, one at the host's origin or one on each distinct vertex position of the
// host mesh, all moved by a common swaying offset, each with a fading line trail behind it. The
// trail re-evaluates the host's animation (its ancestors' and its own transforms and controllers)
// and the sway controllers at past times, and draws in world space.
//
// Afterwards the host, its ancestors, their controllers and the host's other effects stay as they
// were evaluated for the oldest trail time, until the scene's next update from the root.

#include "engine/effects/EffectRecord.h"
#include "engine/effects/EffectSupport.h"
#include "foundation/ColorRGB.h"

#include <vector>

namespace Vesk {

class EffectBillboardWithTrail : public RecordedEffect<EffectBillboardWithTrail> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    enum Param : std::int32_t {
        PARAM_MODE = PARAM_FIRST,
        PARAM_SIZE_X,
        PARAM_SIZE_Y,
        PARAM_ANGLE,
        PARAM_TRAIL_COLOR,
        PARAM_LINE_WIDTH,
        PARAM_SEGMENTS,
        PARAM_TRAIL_LENGTH,
        PARAM_OFFSET_TYPE,
        PARAM_PHASE_SHIFT,
        PARAM_PHASE_SCALE,
        PARAM_AMPLITUDE
    };
    // Where the quads stand: one at the host's origin, or one on each distinct vertex position.
    enum Mode : std::int32_t { MODE_ORIGIN, MODE_VERTICES };

    EffectBillboardWithTrail();

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetEffectKind() const override { return BILLBOARD_WITH_TRAIL; }
    // Controllers and the kept time, except while the trail re-evaluates the scene.
    bool UpdateTime(float time) override;
    // Expects the renderer's mesh draw: the host's draw matrix pushed on the camera's.
    bool Draw() override;

    // The sway offset of the type at the phase with amplitude a. Random types reseed the C
    // library generator with the phase's integer part, so they jump once per unit of phase.
    static Vector3 SwayOffset(std::int32_t type, float phase, float a);

    // The quads at the current time for the modelview given (column-major); false without a host.
    bool FillQuads(const float modelview[16]);
    struct TrailLine {
        float alpha;
        Vector3 from, to;  // world space
    };
    // The trail's lines, newest first, re-evaluating the scene at the past times; empty without a
    // host or without segments.
    std::vector<TrailLine> BuildTrail();
    const std::vector<InterleavedVertex>& GetVertices() const { return m_vertices; }
    std::int32_t GetPointListBuilds() const { return m_pointBuilds; }
    float GetTime() const { return m_time; }

    std::int32_t mode = MODE_ORIGIN;
    float sizeX = 5.0f;
    float sizeY = 5.0f;
    float angle = 0.0f;
    ColorRGB trailColor{1.0f, 1.0f, 1.0f};
    float lineWidth = 1.0f;
    std::int32_t segments = 5;
    float trailLength = 1.0f;
    std::int32_t offsetType = 0;
    float phaseShift = 0.0f;
    float phaseScale = 1.0f;
    float amplitude = 10.0f;

    template <class Self, class Visit>
    static void VisitRecord(Self& self, Visit visit)
    {
        visit(self.mode), visit(self.sizeX), visit(self.sizeY), visit(self.angle), visit(self.trailColor);
        visit(self.lineWidth), visit(self.segments), visit(self.trailLength), visit(self.offsetType);
        visit(self.phaseShift), visit(self.phaseScale), visit(self.amplitude);
    }

protected:
    ~EffectBillboardWithTrail() override = default;

private:
    void BuildPoints(const MeshVertices& mesh);
    // The position of point i now: the origin, or its vertex.
    Vector3 PointPosition(std::size_t i, const MeshVertices& mesh) const;

    std::int32_t m_builtMode = -1;
    std::vector<std::int32_t> m_points;  // a vertex each; -1 for the origin
    std::vector<InterleavedVertex> m_vertices;
    std::int32_t m_pointBuilds = 0;
    float m_time = 0.0f;
    bool m_busy = false;
};

}  // namespace Vesk
