/*
 * Turns the host's texture into a list of coloured quads, then draws that list in immediate mode.
 * BuildCells picks one texel per grid cell, derives height and colour from it, drops the cells
 * that the key or face mode excludes, and lets AddBox append the rest. Draw rebuilds the list on
 * each call and touches GL only when the build succeeded and there is a host mesh.
 */
#include "engine/effects/EffectTexDisplacement.h"

#include "engine/core/Image.h"
#include "engine/core/Texture.h"
#include "engine/effects/EffectRecord.h"
#include "engine/geometry/TriMesh.h"
#include "engine/render/TextureState.h"
#include "foundation/FloatToInt.h"
#include "foundation/TryReserve.h"

#include <GL/gl.h>

namespace Vesk {

constinit const TypeRecord EffectTexDisplacement::TYPE("EffectTexDisplacement", &EffectState::TYPE);

EffectTexDisplacement::EffectTexDisplacement()
{
    RegisterRecordParams(*this);
}

std::unique_ptr<StringTree> EffectTexDisplacement::DumpFields(bool expand) { return DumpEffect(*this, expand); }

namespace {

constexpr float kByte = 0.003921569f;  // 1 / 255

// The host's first texture's pixels when they are four bytes each. The width is the texture's,
// which is the length of the pixel rows.
struct Texels {
    const std::uint8_t* data = nullptr;
    std::int32_t width = 0, height = 0;
};

// Any missing link from the host to the image, or another pixel size, gives null data, which
// BuildCells takes as grey. The result borrows the image's memory and must not outlive it.
Texels TexelsOf(const TriMesh& host)
{
    const Pointer<RenderState> state = host.GetRenderState(RenderState::TEXTURE);
    const auto* textures = As<TextureState>(state.Get());
    const Texture* texture = textures ? textures->GetTexture(0) : nullptr;
    const Image* image = texture ? texture->GetImage() : nullptr;
    if (!image || image->GetBytesPerPixel() != 4) return {};
    Texels t{image->GetData(), image->GetWidth(), image->GetHeight()};
    return t.data && t.width > 0 && t.height > 0 ? t : Texels{};
}

// The box of one cell: its faces, in the order the box is drawn.
void AddBox(std::vector<ColouredQuad>& out, const float rgba[4], float x0, float x1, float y0, float y1, float h)
{
    // With positive cell sizes, the corners run counterclockwise as seen from the side the normal
    // points to; back-face culling and the lighting rely on the two agreeing.
    auto face = [&](Vector3 n, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
        out.push_back({n, {rgba[0], rgba[1], rgba[2], rgba[3]}, {a, b, c, d}});
    };
    // The side lying in the z = 0 plane is left open, so a box has five faces.
    if (h > 0) {
        face({0, 0, 1}, {x0, y0, h}, {x1, y0, h}, {x1, y1, h}, {x0, y1, h});
        face({0, -1, 0}, {x0, y0, h}, {x0, y0, 0}, {x1, y0, 0}, {x1, y0, h});
        face({0, 1, 0}, {x1, y1, h}, {x1, y1, 0}, {x0, y1, 0}, {x0, y1, h});
        face({-1, 0, 0}, {x0, y1, h}, {x0, y1, 0}, {x0, y0, 0}, {x0, y0, h});
        face({1, 0, 0}, {x1, y0, h}, {x1, y0, 0}, {x1, y1, 0}, {x1, y1, h});
    } else if (h < 0) {
        // A negative h swaps the upper and lower ends of the side faces, so their corners are
        // listed in the opposite direction; the raised order would turn them inward.
        face({0, 0, -1}, {x0, y0, h}, {x0, y1, h}, {x1, y1, h}, {x1, y0, h});
        face({0, -1, 0}, {x0, y0, h}, {x1, y0, h}, {x1, y0, 0}, {x0, y0, 0});
        face({0, 1, 0}, {x1, y1, h}, {x0, y1, h}, {x0, y1, 0}, {x1, y1, 0});
        face({-1, 0, 0}, {x0, y1, h}, {x0, y0, h}, {x0, y0, 0}, {x0, y1, 0});
        face({1, 0, 0}, {x1, y0, h}, {x1, y1, h}, {x1, y1, 0}, {x1, y0, 0});
    } else {  // also a height that is not a number
        // A flat cell has no sides and gets one quad for each viewing direction.
        face({0, 0, 1}, {x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0});
        face({0, 0, -1}, {x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0});
    }
}

}  // namespace

bool EffectTexDisplacement::BuildCells(std::vector<ColouredQuad>& faces) const
{
    faces.clear();
    if (columns < 1 || rows < 1) return false;
    // The product is taken in 64 bits: 65536 by 65536 cells would not fit in 32 and could slip
    // past the limit.
    const std::int64_t cells = std::int64_t(columns) * rows;
    if (cells > MAX_CELLS) return false;
    const TriMesh* host = As<TriMesh>(GetOwner());
    if (!host) return true;
    // A raised or sunken cell has five faces, a flat one two.
    if (!TryReserve(faces, static_cast<std::size_t>(cells) * 5)) return false;
    const Texels texels = TexelsOf(*host);
    const float cw = gridWidth / static_cast<float>(columns), ch = gridDepth / static_cast<float>(rows);
    // Texels per cell, so each cell reads a single texel without averaging: a 128 texel row over
    // 64 columns gives 2, and column 5 reads texel 10.
    const float us = static_cast<float>(texels.width) / static_cast<float>(columns);
    const float vs = static_cast<float>(texels.height) / static_cast<float>(rows);
    const std::int64_t texelCount = static_cast<std::int64_t>(texels.width) * texels.height;
    for (std::int32_t r = 0; r < rows; ++r) {
        // Integer halving puts a cell border on the origin: 64 rows run from -32 to 31, and 5 rows
        // from -2 to 2.
        const std::int32_t yr = r - rows / 2;
        for (std::int32_t c = 0; c < columns; ++c) {
            const std::int32_t xc = c - columns / 2;
            std::uint8_t texel[4] = {128, 128, 128, 128};
            if (texels.data) {
                // The rows are the texture's; an index that rounding takes past them stays grey.
                const std::int64_t at = TruncateToInt(static_cast<float>(c) * us) +
                                        static_cast<std::int64_t>(texels.width) * TruncateToInt(static_cast<float>(r) * vs);
                if (at >= 0 && at < texelCount)
                    for (int k = 0; k < 4; ++k) texel[k] = texels.data[4 * at + k];
            }
            // With the default scale and offset, alpha 255 gives a height of about 10, and the
            // grey fallback's 128 about 5.02.
            const float h = static_cast<float>(texel[3]) * kByte * heightScale + heightOffset;
            if (keyEnabled && texel[0] * static_cast<double>(kByte) == keyColor.r &&
                texel[1] * static_cast<double>(kByte) == keyColor.g && texel[2] * static_cast<double>(kByte) == keyColor.b)
                continue;
            // The test uses the final height, offset included. A flat cell passes in every face
            // mode.
            if ((h > 0 && faceMode == FACES_NOT_RAISED) || (h < 0 && faceMode == FACES_NOT_SUNKEN)) continue;
            // The alpha has already been spent on the height, so the box itself is opaque.
            const float rgba[4] = {texel[0] * color.r * kByte, texel[1] * color.g * kByte, texel[2] * color.b * kByte, 1.0f};
            const float x0 = static_cast<float>(xc) * cw, y0 = static_cast<float>(yr) * ch;
            AddBox(faces, rgba, x0, x0 + cw, y0, y0 + ch, h);
        }
    }
    return true;
}

bool EffectTexDisplacement::Draw()
{
    if (!BuildCells(m_faces)) return false;
    // BuildCells also returns true without a host mesh; leaving here keeps the GL state untouched
    // in that case.
    if (!GetOwner() || !As<TriMesh>(GetOwner())) return true;
    // The texture has already been turned into face colours, and left on it would be applied to
    // them a second time.
    glDisable(GL_TEXTURE_2D);
    EnableColourMaterial();
    DrawColouredQuads(m_faces);
    glDisable(GL_COLOR_MATERIAL);
    return true;
}

}  // namespace Vesk
