// Texture displacement: a box per grid cell, its height from the texel's alpha and its colour
// from the texel's red, green and blue.

#include "engine/core/Image.h"
#include "engine/core/Texture.h"
#include "engine/effects/EffectTexDisplacement.h"
#include "engine/render/TextureState.h"
#include "tests/engine/core/ImageFakes.h"
#include "tests/engine/effects/EffectFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Vesk {
namespace {

// A four-byte texture whose texel (x, y) is texel(x, y); the decoded picture may be narrower.
class RgbaPicture : public Fixture::FakePicture {
public:
    // The width and height size the texel data; pictureWidth changes only what get_image_width
    // reports.
    RgbaPicture(std::int32_t width, std::int32_t height, std::int32_t pictureWidth,
                const std::function<std::array<std::uint8_t, 4>(int, int)>& texel)
        : FakePicture(ClassKeyC(1, 2), width, height, 32), m_pictureWidth(pictureWidth)
    {
        // Texels are stored row by row, four bytes each, so texel (x, y) begins at byte 4 * (y *
        // width + x). In a texture 4 wide, (0, 1) begins at byte 16.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int k = 0; k < 4; ++k) m_rgba.push_back(texel(x, y)[static_cast<std::size_t>(k)]);
    }
    float get_image_width() override { return static_cast<float>(m_pictureWidth); }
    uint8_t* get_data() override { return m_rgba.data(); }

private:
    std::int32_t m_pictureWidth;
    std::vector<std::uint8_t> m_rgba;
};

struct Relief : ::testing::Test {
    Relief() { host->AttachEffectState(effect.Get()); }
    // The host textured with the picture through its image's file.
    void Texture(RgbaPicture* picture)
    {
        // The picture is filed under the same name the image gets below, which is how the image
        // finds it when InitDudaState hands over these files.
        files.Add("relief.png", picture);
        Pointer<Image> image = new Image;
        image->Object::SetName("relief.png");
        DudaRenderContext context;
        context.SetForFileLoading(&files, nullptr);
        image->InitDudaState(&context);
        // The namespace is needed because a plain Texture would name this method inside the
        // fixture.
        auto* texture = new Vesk::Texture;
        texture->SetImage(image.Get());
        auto* state = new TextureState;
        state->SetTexture(0, texture);
        host->SetRenderState(state);
    }
    // For grids that are meant to succeed; tests of a refusal call BuildCells themselves.
    std::vector<ColouredQuad> Faces()
    {
        std::vector<ColouredQuad> faces;
        EXPECT_TRUE(effect->BuildCells(faces));
        return faces;
    }
    // Members are destroyed in reverse order, so the files outlast the host and effect pointers
    // below.
    Fixture::FakeFiles files;
    Pointer<TriMesh> host = new TriMesh;
    Pointer<EffectTexDisplacement> effect = new EffectTexDisplacement;
};

TEST_F(Relief, WithoutATextureEveryCellIsAGreyBox)
{
    const std::vector<ColouredQuad> faces = Faces();
    // By default 64 x 64 cells of five faces each, 20480 faces in all.
    ASSERT_EQ(faces.size(), 64u * 64u * 5u);
    EXPECT_FLOAT_EQ(faces[0].corners[0].z, 128 * 0.003921569f * 10);  // about 5.02
    EXPECT_EQ(faces[0].corners[0], Vector3(-32, -32, faces[0].corners[0].z));
    // The last face is a side of the last cell, so this corner lies on the ground at the far end
    // of the grid.
    EXPECT_EQ(faces.back().corners[2], Vector3(32, 32, 0));
    EXPECT_FLOAT_EQ(faces[0].rgba[0], 128 * 0.003921569f);
    EXPECT_EQ(faces[0].normal, Vector3(0, 0, 1));
}

TEST_F(Relief, OddColumnsRunFromMinusHalf)
{
    // Half of 3 is 1 in integer division, so the columns start at -1, 0 and 1 and the grid ends at
    // 2 instead of being centred.
    effect->columns = 3, effect->rows = 1, effect->gridWidth = 3, effect->gridDepth = 1;
    const std::vector<ColouredQuad> faces = Faces();
    ASSERT_EQ(faces.size(), 15u);
    EXPECT_EQ(faces[0].corners[0].x, -1.0f);
    // With five faces to a box, faces 0, 5 and 10 are the first faces of the three cells.
    EXPECT_EQ(faces[5].corners[0].x, 0.0f);
    EXPECT_EQ(faces[10].corners[0].x, 1.0f);
    EXPECT_EQ(faces[10].corners[2].x, 2.0f);
    effect->columns = 0;
    std::vector<ColouredQuad> none;
    EXPECT_FALSE(effect->BuildCells(none));
}

// The faces are made again every frame, so a grid of too many cells is refused before any is.
TEST_F(Relief, GridsOfMoreCellsThanTheLimitBuildNothing)
{
    // Exactly 262144 cells, the largest grid that is still built.
    effect->columns = 512, effect->rows = 512;
    EXPECT_EQ(Faces().size(), 512u * 512u * 5u);
    const struct {
        // The second entry is a single cell over the limit. The last has a product far too large
        // for 32 bits, so a count that wrapped around could slip under the limit.
        std::int32_t columns, rows;
    } refused[] = {{512, 513}, {1, 262145}, {20000, 20000}, {INT32_MAX, INT32_MAX}};
    for (const auto& c : refused) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        effect->columns = c.columns, effect->rows = c.rows;
        // Starts with one face in it, so the test shows that a refusal empties the vector rather
        // than leaving it as it was.
        std::vector<ColouredQuad> faces{ColouredQuad{}};
        EXPECT_FALSE(effect->BuildCells(faces));
        EXPECT_TRUE(faces.empty());
    }
}

TEST_F(Relief, TexelsAreSampledAcrossTheTexture)
{
    // Red says the column, green the row of the texel read.
    Texture(new RgbaPicture(256, 128, 256, [](int x, int y) {
        return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255};
    }));
    const std::vector<ColouredQuad> faces = Faces();
    ASSERT_EQ(faces.size(), 64u * 64u * 5u);
    // Each column spans 256 / 64 = 4 texels and each row 128 / 64 = 2, so cell (5, 3) reads texel
    // (20, 6).
    for (const auto& [column, row] : {std::pair{0, 0}, {1, 0}, {5, 3}, {63, 63}}) {
        // Cells follow one another row by row, the top face first: cell (5, 3) starts at face 5 *
        // (64 * 3 + 5) = 985.
        const ColouredQuad& top = faces[5 * static_cast<std::size_t>(64 * row + column)];
        EXPECT_FLOAT_EQ(top.rgba[0], 4 * column * 0.003921569f);
        EXPECT_FLOAT_EQ(top.rgba[1], 2 * row * 0.003921569f);
        EXPECT_FLOAT_EQ(top.corners[0].z, 10 * 255 * 0.003921569f);
    }
}

TEST_F(Relief, RowsAreAsLongAsTheTextureNotThePicture)
{
    // A texture 4 wide holding a picture 3 wide: the second row starts at texel 4.
    effect->columns = 4, effect->rows = 2;
    Texture(new RgbaPicture(4, 2, 3, [](int x, int y) {
        // Red tells the two row lengths apart: texel 4 is (0, 1) with red 10, while stepping by
        // the picture's width would land on texel 3 with red 3.
        return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(10 * y + x), 0, 0, 255};
    }));
    const std::vector<ColouredQuad> faces = Faces();
    ASSERT_EQ(faces.size(), 40u);
    EXPECT_FLOAT_EQ(faces[5 * 4].rgba[0], 10 * 0.003921569f);
}

TEST_F(Relief, ColourKeyAndFaceModes)
{
    // Alternate cells: black and transparent, magenta and opaque.
    effect->columns = 2, effect->rows = 1;
    // Alpha sets the height, so the black cell lies flat as a square of two faces and the magenta
    // one rises as a box of five.
    Texture(new RgbaPicture(2, 1, 2, [](int x, int) {
        return x == 0 ? std::array<std::uint8_t, 4>{0, 0, 0, 0} : std::array<std::uint8_t, 4>{255, 0, 255, 255};
    }));
    const struct {
        const char* name;
        std::uint8_t key;
        ColorRGB keyColor;
        // An offset of -5 takes the transparent cell below 0, where it is a box of five faces, and
        // leaves the opaque one raised. Face modes 1 and 2 then each leave out a different cell,
        // although both counts are 5.
        float offset;
        std::int32_t faceMode;
        std::size_t faces;
    } cases[] = {
        {"flat square of two faces and a raised box", 0, {}, 0, 0, 2 + 5},
        {"the default key matches no byte value", 1, {1, 0, 1}, 0, 0, 2 + 5},
        {"a black key cuts the black cell", 1, {0, 0, 0}, 0, 0, 5},
        {"sunk below 0, face mode 1 leaves it out", 0, {}, -5, 1, 5},
        {"face mode 2 leaves the raised cell out", 0, {}, -5, 2, 5},
        {"face mode 2 keeps flat cells", 0, {}, 0, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The effect and its texture are shared by the cases, so every setting is written again
        // each time.
        effect->keyEnabled = c.key, effect->keyColor = c.keyColor, effect->heightOffset = c.offset;
        effect->faceMode = c.faceMode;
        EXPECT_EQ(Faces().size(), c.faces);
    }
}

}  // namespace
}  // namespace Vesk
