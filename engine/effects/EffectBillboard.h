#pragma once
// Camera-facing textured quads, one centred on each distinct vertex position of the host mesh,
// spun in the view plane by an angle. The positions are found on the first draw and read through
// their vertex at every draw, so the quads follow vertices that move. The quads' arrays stay
// bound, so a model effect after this one draws them.

#include "engine/effects/EffectRecord.h"
#include "engine/effects/EffectSupport.h"

#include <vector>

namespace Vesk {

class EffectBillboard : public RecordedEffect<EffectBillboard> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    enum Param : std::int32_t { PARAM_SIZE_X = PARAM_FIRST, PARAM_SIZE_Y, PARAM_ANGLE };

    EffectBillboard();

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetEffectKind() const override { return BILLBOARD; }
    bool Draw() override;

    // The quads for the modelview given (column-major); false without a host mesh. The first
    // call finds the points.
    bool FillQuads(const float modelview[16]);
    const std::vector<InterleavedVertex>& GetVertices() const { return m_vertices; }

    float sizeX = 100.0f;
    float sizeY = 100.0f;
    float angle = 0.0f;  // degrees

    template <class Self, class Visit>
    static void VisitRecord(Self& self, Visit visit)
    {
        visit(self.sizeX), visit(self.sizeY), visit(self.angle);
    }

protected:
    ~EffectBillboard() override = default;

private:
    std::vector<std::int32_t> m_points;  // a vertex at each distinct position
    std::vector<InterleavedVertex> m_vertices;
    bool m_built = false;
};

}  // namespace Vesk
