#pragma once
// A relief of coloured boxes on a grid in the host's z = 0 plane, one per cell: the first texture
// of the host's texture state gives each cell its height (alpha) and colour (red, green, blue).
// A colour key cuts cells out; the face mode keeps only raised or only sunken cells. Without a
// four-byte texture every cell is mid grey. Nothing is kept between draws.

#include "engine/effects/EffectRecord.h"
#include "engine/effects/EffectSupport.h"
#include "foundation/ColorRGB.h"

#include <vector>

namespace Vesk {

class EffectTexDisplacement : public RecordedEffect<EffectTexDisplacement> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    enum Param : std::int32_t {
        PARAM_GRID_WIDTH = PARAM_FIRST,
        PARAM_GRID_DEPTH,
        PARAM_COLUMNS,
        PARAM_ROWS,
        PARAM_HEIGHT_OFFSET,
        PARAM_HEIGHT_SCALE,
        PARAM_COLOR,
        PARAM_KEY_ENABLED,
        PARAM_KEY_COLOR,
        PARAM_FACE_MODE
    };
    enum FaceMode : std::int32_t { FACES_ALL, FACES_NOT_SUNKEN, FACES_NOT_RAISED };
    // A grid of more cells than this is not built, as an allocation that failed: its faces are
    // made again every frame.
    static constexpr std::int64_t MAX_CELLS = std::int64_t(1) << 18;

    EffectTexDisplacement();

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetEffectKind() const override { return TEX_DISPLACEMENT; }
    // False for fewer than one column or row or more than MAX_CELLS cells; true, nothing drawn,
    // without a host mesh. Leaves texturing and colour material off.
    bool Draw() override;

    // The faces of every cell, row by row; false when Draw would draw nothing.
    bool BuildCells(std::vector<ColouredQuad>& faces) const;

    float gridWidth = 64.0f;
    float gridDepth = 64.0f;
    std::int32_t columns = 64;
    std::int32_t rows = 64;
    float heightOffset = 0.0f;
    float heightScale = 10.0f;
    ColorRGB color{1.0f, 1.0f, 1.0f};
    std::uint8_t keyEnabled = 0;
    ColorRGB keyColor{1.0f, 0.0f, 1.0f};
    std::int32_t faceMode = FACES_ALL;

    template <class Self, class Visit>
    static void VisitRecord(Self& self, Visit visit)
    {
        visit(self.gridWidth), visit(self.gridDepth), visit(self.columns), visit(self.rows);
        visit(self.heightOffset), visit(self.heightScale), visit(self.color), visit(self.keyEnabled);
        visit(self.keyColor), visit(self.faceMode);
    }

protected:
    ~EffectTexDisplacement() override = default;

private:
    std::vector<ColouredQuad> m_faces;
};

}  // namespace Vesk
