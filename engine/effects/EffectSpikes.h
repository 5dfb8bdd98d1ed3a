#pragma once
// A cross of three textured quads on every distinct vertex position of the host mesh, set by the
// vertex normal: A lies in the tangent plane, B and C stand along the normal, crossing. The
// positions are found on the first draw; every draw refills the quads from the current positions
// and normals, so the spikes follow a moving mesh. Drawn in one call from an interleaved array.

#include "engine/effects/EffectRecord.h"
#include "engine/effects/EffectSupport.h"

#include <vector>

namespace Vesk {

class EffectSpikes : public RecordedEffect<EffectSpikes> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    enum Param : std::int32_t {
        PARAM_A_SIZE_X = PARAM_FIRST,
        PARAM_A_SIZE_Y,
        PARAM_A_FLIP_X,
        PARAM_A_FLIP_Y,
        PARAM_B_SIZE_X,
        PARAM_B_SIZE_Y,
        PARAM_B_FLIP_X,
        PARAM_B_FLIP_Y,
        PARAM_C_SIZE_X,
        PARAM_C_SIZE_Y,
        PARAM_C_FLIP_X,
        PARAM_C_FLIP_Y,
        PARAM_ANGLE,
        PARAM_SMOOTH_NORMALS
    };

    // One of the three quads: its size along its two axes and whether its texture is mirrored.
    struct Quad {
        float sizeX = 5.0f;
        float sizeY = 5.0f;
        std::uint8_t flipX = 0;
        std::uint8_t flipY = 0;
    };

    EffectSpikes();

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetEffectKind() const override { return SPIKES; }
    // The first draw with a host mesh that has a normal per vertex finds the spikes; without a
    // host later draws show the last quads again.
    bool Draw() override;

    // Finds the spikes on the first call and refills the quads; false while there are none.
    bool FillSpikes();
    const std::vector<InterleavedVertex>& GetVertices() const { return m_vertices; }
    std::int32_t GetSpikeCount() const { return static_cast<std::int32_t>(m_spikes.size()); }

    Quad quads[3];  // A, B, C
    float angle = 0.0f;  // twist about the normal, degrees
    std::uint8_t smoothNormals = 0;

    template <class Self, class Visit>
    static void VisitRecord(Self& self, Visit visit)
    {
        for (auto& q : self.quads) visit(q.sizeX), visit(q.sizeY), visit(q.flipX), visit(q.flipY);
        visit(self.angle), visit(self.smoothNormals);
    }

protected:
    ~EffectSpikes() override = default;

private:
    struct Spike {
        std::int32_t vertex;  // the first vertex at the position
        Vector3 averagedNormal;
    };
    bool BuildSpikes(const MeshVertices& mesh);

    std::vector<Spike> m_spikes;
    std::vector<InterleavedVertex> m_vertices;
    bool m_built = false;
};

}  // namespace Vesk
