// A curved banner above the boxes: two bicubic Bezier patches sharing an edge, waving in depth
// like an S, tessellated at level 4, lit and showing the document's tiled picture.
#include "engine/effects/EffectModel.h"
#include "engine/geometry/patches/BezierMesh.h"
#include "engine/geometry/patches/BezierRectangle3.h"
#include "tools/scene/Material.h"
#include "tools/scene/Picture.h"
#include "tools/scene/ScenePart.h"

#include <array>

namespace show {

namespace {

// The control grid: 7 columns along x (two patches of 4, the middle column shared), 4 rows along y.
constexpr int kColumns = 7;
constexpr int kRows = 4;

}  // namespace

void BuildCurved(SceneBuild& scene)
{
    // Depth per column: out, out, through the middle, in, in. Columns 2, 3 and 4 lie on one line, so
    // the two patches meet without a crease.
    const float depth[kColumns] = {0.0f, 1.4f, 1.4f, 0.0f, -1.4f, -1.4f, 0.0f};
    auto* points = new Vesk::SmartVector3fDataContainer(kColumns * kRows);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const float x = -5.0f + column * (10.0f / (kColumns - 1));
            const float y = 3.4f + row * 0.6f;
            (*points)[column + kColumns * row] = {x, y, -3.0f + depth[column] - 0.25f * (row - 1.5f) * (row - 1.5f)};
        }
    // The picture once over the whole banner: repeated, its frame would run down the seam where
    // the patches meet.
    auto* uvs = new Vesk::SmartVector2fDataContainer(kColumns * kRows);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            (*uvs)[column + kColumns * row] = {static_cast<float>(column) / (kColumns - 1), static_cast<float>(row) / (kRows - 1)};
    std::vector<Vesk::Pointer<Vesk::BezierPatch>> patches;
    for (int first : {0, 3}) {
        std::array<std::int32_t, 16> indices{};
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) indices[i + 4 * j] = first + i + kColumns * j;
        patches.push_back(new Vesk::BezierRectangle3(indices));
    }
    Vesk::Pointer<Vesk::BezierMesh> banner =
        new Vesk::BezierMesh(kColumns * kRows, points, true, nullptr, uvs, std::move(patches));
    banner->SetName("Banner");
    banner->SetTessellationLevel(4);
    banner->UpdateModelBound();
    banner->AttachEffectState(new Vesk::EffectModel);
    Material(*banner, "Banner.Material", {0.95f, 0.7f, 0.25f});
    banner->SetRenderState(Picture("Banner tiles", "Tiles"));
    scene.world.AttachChild(banner.Get());
}

}  // namespace show
