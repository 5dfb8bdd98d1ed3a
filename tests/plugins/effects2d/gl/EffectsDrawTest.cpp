// The 2D effects drawn on Mesa: each shows its picture where its box lies, through the viewport's
// set-ups, with the view and scissor that docs/viewport.md gives.
#include "kit/core/ColorParamC.h"
#include "kit/core/DeviceSetC.h"
#include "kit/core/FileParamC.h"
#include "kit/core/FloatParamC.h"
#include "kit/core/IntParamC.h"
#include "kit/core/Vector2ParamC.h"
#include "kit/gl/DeviceWindowC.h"
#include "kit/gl/GraphicsDeviceC.h"
#include "plugins/effects2d/BlurGroup.h"
#include "plugins/effects2d/BorderGroup.h"
#include "plugins/effects2d/RenderStateGroup.h"
#include "plugins/effects2d/RotoBoxEffect.h"
#include "plugins/effects2d/RotoSphereEffect.h"
#include "plugins/effects2d/XImageEffect.h"
#include "plugins/images/PngImporter.h"
#include "tests/plugins/effects2d/Effects2DSupport.h"
#include "tests/plugins/images/ImporterDocument.h"
#include "tests/plugins/images/PictureFixtures.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using namespace effects2d_test;

namespace {

constexpr int kSize = 128;
using Rgb = std::array<int, 3>;
constexpr Rgb kBack{0, 0, 255}, kRed{255, 0, 0}, kYellow{255, 255, 0}, kGreen{0, 255, 0};

class EffectsDrawTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        window_.reset(DeviceWindowC::create(DEVICE_MODE_WINDOWED, kSize, kSize, 0));
        static const bool driver_held = SDL_GL_LoadLibrary(nullptr) == 0;
        (void)driver_held;
    }
    static void TearDownTestSuite() { window_.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(window_);
        device_ = new GraphicsDeviceC;
        devices_.add(device_);
        ViewportC* viewport = device_->get_viewport();
        viewport->set_layout({0, 0, kSize, kSize});
        viewport->set_view({0, 0, kSize, kSize});
        viewport->set_window_size(kSize, kSize);
        const unsigned char red[4 * 3] = {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0};
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, red);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        picture_ = std::make_unique<FakePicture>(64.0f, 64.0f, texture_);
        file_ = std::make_unique<FileHandleC>(picture_.get(), nullptr, nullptr, 0);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        Clear();
    }
    void TearDown() override
    {
        glDeleteTextures(1, &texture_);
        glPopAttrib();
    }

    // The whole window in the background colour, depth 1, state as the frame starts it.
    void Clear()
    {
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, kSize, kSize);
        glColorMask(1, 1, 1, 1);
        glDepthMask(1);
        glClearColor(0, 0, 1, 1);
        glClearDepth(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    static Rgb At(int x, int y)
    {
        unsigned char p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
    static int Count(const Rgb& colour)
    {
        std::vector<unsigned char> px(size_t(kSize) * kSize * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        int n = 0;
        for (size_t i = 0; i < px.size(); i += 4)
            n += px[i] == colour[0] && px[i + 1] == colour[1] && px[i + 2] == colour[2];
        return n;
    }
    static std::array<int, 4> Box(GLenum which)
    {
        std::array<int, 4> v{};
        glGetIntegerv(which, v.data());
        return v;
    }

    // The quad of a Roto effect over the whole window, with the picture.
    template <class Effect>
    void PlaceRoto(Effect& e, bool with_picture)
    {
        Param<Vector2ParamC>(e, "Position")->set_val(0, {64, 64});
        Param<Vector2ParamC>(e, "Scale")->set_val(0, {0.5f, 0.5f});
        if (with_picture)
            Param<FileParamC>(e, "Source")->set_file(0, file_.get());
    }
    XImageEffect& Irido(bool border)
    {
        irido_ = std::make_unique<XImageEffect>();
        Param<Vector2ParamC>(*irido_, "Position")->set_val(0, {64, 64});
        Param<FileParamC>(*irido_, "Image Source")->set_file(0, file_.get());
        static_cast<IntParamC*>(irido_->get_group(XImageEffect::BORDER)->get_param(BorderGroup::BORDER))->set_val(0, border);
        static_cast<IntParamC*>(irido_->get_group(XImageEffect::BORDER)->get_param(BorderGroup::SIZE))->set_val(0, 4);
        Param<ColorParamC>(*irido_, "Color")->set_val(0, {1, 1, 0, 1});
        return *irido_;
    }
    void SetBlur(XImageEffect& e, int channel, int32_t offset, float value)
    {
        ParamC* p = e.get_group(XImageEffect::BLUR)->get_param(BlurGroup::ParamId(channel, offset));
        if (auto* i = dynamic_cast<IntParamC*>(p))
            i->set_val(0, int(value));
        else
            static_cast<FloatParamC*>(p)->set_val(0, value);
    }

    static std::unique_ptr<DeviceWindowC> window_;
    DeviceSetC devices_;
    GraphicsDeviceC* device_ = nullptr;
    GLuint texture_ = 0;
    std::unique_ptr<FakePicture> picture_;
    std::unique_ptr<FileHandleC> file_;
    std::unique_ptr<XImageEffect> irido_;
};

std::unique_ptr<DeviceWindowC> EffectsDrawTest::window_;

} // namespace

TEST_F(EffectsDrawTest, RotoSphereShowsThePictureOnItsSphereInItsBox)
{
    RotoSphereEffect sphere;
    PlaceRoto(sphere, true);
    Param<FloatParamC>(sphere, "Sphere Distance")->set_val(0, -15.0f); // the whole sphere in view
    sphere.render(4096, &devices_, nullptr);
    EXPECT_EQ(picture_->binds, (std::vector<uint32_t>{48}));
    EXPECT_EQ(At(64, 64), kRed);
    EXPECT_EQ(At(2, 2), kBack); // a sphere leaves the box's corners alone
    EXPECT_GT(Count(kRed), kSize * kSize / 4);
    // The view is the box's pixels; the scissor is the Render group's to set, off by default.
    EXPECT_EQ(Box(GL_VIEWPORT), (std::array<int, 4>{0, 0, kSize, kSize}));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

// The sphere's texture coordinates meet at 0 and 1 along one meridian and at the poles. Every
// texel of the picture has red + green + blue of at least 255, and so has every mix of them: a
// darker pixel on the sphere is the picture's border bleeding in. Seen from its top pole, the
// meridian runs from the middle of the disc to its rim.
TEST_F(EffectsDrawTest, RotoSphereShowsThePictureWhereItsEdgesMeet)
{
    PngImporter importer;
    const fixtures::Bytes png = fixtures::EncodePng(2, 8);
    // The PNG importer stores the file without its 8-byte signature.
    ASSERT_LE(fixtures::LoadDocument(importer, fixtures::PictureDocument(fixtures::Bytes(png.begin() + 8, png.end()))),
              IO_END);
    FileHandleC file(&importer, nullptr, nullptr, 0);
    RotoSphereEffect sphere;
    PlaceRoto(sphere, false);
    Param<FileParamC>(sphere, "Source")->set_file(0, &file);
    Param<FloatParamC>(sphere, "Sphere Distance")->set_val(0, -15.0f);
    Param<FloatParamC>(sphere, "X Speed")->set_val(0, 0.0f);
    Param<FloatParamC>(sphere, "Y Speed")->set_val(0, 0.0f);
    Param<IntParamC>(sphere, "Slices")->set_val(0, 24);
    Param<IntParamC>(sphere, "Stacks")->set_val(0, 16);
    sphere.render(0, &devices_, nullptr);

    std::vector<unsigned char> px(size_t(kSize) * kSize * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    int drawn = 0, dark = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        if (Rgb{px[i], px[i + 1], px[i + 2]} == kBack)
            continue;
        ++drawn;
        dark += px[i] + px[i + 1] + px[i + 2] < 250;
    }
    EXPECT_GT(drawn, kSize * kSize / 4);
    EXPECT_EQ(dark, 0);
    importer.release_texture();
}

TEST_F(EffectsDrawTest, RotoSphereLinesAreNeverTextured)
{
    RotoSphereEffect sphere;
    PlaceRoto(sphere, true);
    Param<FloatParamC>(sphere, "Sphere Distance")->set_val(0, -15.0f);
    static_cast<IntParamC*>(sphere.get_group(RotoEffect::EFFECT)->get_param(RotoSphereEffect::MODE))->set_val(0, 1);
    sphere.render(0, &devices_, nullptr);
    EXPECT_TRUE(picture_->binds.empty());
    EXPECT_EQ(Count(kRed), 0);
    EXPECT_GT(Count({255, 255, 255}), 50); // white lines in the fill colour
}

TEST_F(EffectsDrawTest, RotoBoxShowsThePictureOnItsFacesOrItsFillColourWithout)
{
    for (bool with_picture : {true, false}) {
        RotoBoxEffect box;
        PlaceRoto(box, with_picture);
        Param<FloatParamC>(box, "Box Distance")->set_val(0, -30.0f);
        Param<ColorParamC>(box, "Fill Color")->set_val(0, with_picture ? RgbaC(1, 1, 1, 1) : RgbaC(0, 1, 0, 1));
        box.render(8192, &devices_, nullptr);
        EXPECT_EQ(At(64, 64), with_picture ? kRed : kGreen);
        // Without a picture the quad is 25 times larger, and the view with it.
        EXPECT_EQ(At(2, 2), with_picture ? kBack : kGreen);
        Clear();
    }
}

TEST_F(EffectsDrawTest, RotoBoxCullingChoosesTheNearOrTheFarFace)
{
    // A picture red on its left half and green on its right: the near face and the inside of
    // the far face show it mirrored, so the left of the middle tells which one is seen.
    const unsigned char halves[2 * 3] = {255, 0, 0, 0, 255, 0};
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, halves);
    Rgb seen[2];
    for (int culling : {1, 0}) {
        RotoBoxEffect box;
        PlaceRoto(box, true);
        Param<FloatParamC>(box, "Box Distance")->set_val(0, -20.0f);
        Param<FloatParamC>(box, "X Speed")->set_val(0, 0.0f);
        Param<FloatParamC>(box, "Y Speed")->set_val(0, 0.0f);
        Param<IntParamC>(box, "Culling")->set_val(0, culling);
        box.render(0, &devices_, nullptr);
        GLint mode = 0;
        glGetIntegerv(GL_CULL_FACE_MODE, &mode);
        EXPECT_EQ(mode, culling ? GL_FRONT : GL_BACK);
        seen[culling] = At(50, 64);
        EXPECT_TRUE(seen[culling] == kRed || seen[culling] == kGreen);
        Clear();
    }
    EXPECT_NE(seen[0], seen[1]);
}

TEST_F(EffectsDrawTest, DIridoShowsItsCopiesAndBorder)
{
    XImageEffect& e = Irido(true);
    SetBlur(e, BlurGroup::TIME, BlurGroup::HEADER, 0);
    static_cast<IntParamC*>(e.get_group(XImageEffect::BLUR)->get_param(BlurGroup::ENABLED))->set_val(0, 1);
    SetBlur(e, BlurGroup::MOVE_X, BlurGroup::HEADER, 1);
    SetBlur(e, BlurGroup::MOVE_X, BlurGroup::STEP_TYPE, BlurGroup::LINEAR);
    SetBlur(e, BlurGroup::MOVE_X, BlurGroup::ALPHA_STEP_TYPE, BlurGroup::LINEAR);
    SetBlur(e, BlurGroup::MOVE_X, BlurGroup::START, -40);
    SetBlur(e, BlurGroup::MOVE_X, BlurGroup::END, 40);
    e.render(0, &devices_, nullptr);
    ASSERT_EQ(e.GetCopies().size(), 2u);
    EXPECT_EQ(picture_->binds, (std::vector<uint32_t>{16}));
    // Copy 0 at x -8 .. 56, copy 1 at 32 .. 96, y 32 .. 96; borders 4 wider.
    EXPECT_EQ(At(20, 64), kRed);
    EXPECT_EQ(At(64, 64), kRed);
    EXPECT_EQ(At(98, 64), kYellow);
    EXPECT_EQ(At(64, 30), kYellow);
    EXPECT_EQ(At(110, 110), kBack);
    EXPECT_EQ(At(64, 120), kBack);
    EXPECT_EQ(e.get_bbox(), Rect2C(-12, 28, 100, 100));
    // The view and scissor are the box's pixels, cut to the window.
    EXPECT_EQ(Box(GL_VIEWPORT), (std::array<int, 4>{0, 28, 100, 72}));
    EXPECT_EQ(Box(GL_SCISSOR_BOX), (std::array<int, 4>{0, 28, 100, 72}));
}

TEST_F(EffectsDrawTest, DIridoShowsItsPictureUnderTheDefaultCulling)
{
    // Its quads face the viewer, so "Culling" 1 (culling front faces) keeps them and 0 takes
    // them away; either way the next effect finds counter-clockwise faces in front.
    for (int culling : {1, 0}) {
        XImageEffect& e = Irido(false);
        Param<IntParamC>(e, "Culling")->set_val(0, culling);
        e.render(0, &devices_, nullptr);
        EXPECT_EQ(At(64, 64), culling ? kRed : kBack) << culling;
        GLint front = 0;
        glGetIntegerv(GL_FRONT_FACE, &front);
        EXPECT_EQ(front, GL_CCW);
        Clear();
    }
}

TEST_F(EffectsDrawTest, DIridoClearsItsBoxOrWithABorderTheWholeView)
{
    for (bool border : {false, true}) {
        XImageEffect& e = Irido(border);
        auto* render = e.get_group(Effect2D::RENDER);
        static_cast<IntParamC*>(render->get_param(RenderStateGroup::CLEAR_COLOR_BUFFER))->set_val(0, 1);
        static_cast<ColorParamC*>(render->get_param(RenderStateGroup::COLOR_VALUE))->set_val(0, {0, 1, 0, 1});
        // The upper-left corner pulled up leaves a corner of the box uncovered.
        Param<Vector2ParamC>(e, "UL Shift")->set_val(0, {0, 20});
        e.render(0, &devices_, nullptr);
        EXPECT_EQ(At(64, 64), kRed) << border;
        EXPECT_EQ(At(90, 110), kGreen) << border;               // in the box, off the picture
        EXPECT_EQ(At(5, 5), border ? kGreen : kBack) << border; // outside the box
        if (border) {
            EXPECT_EQ(Count(kYellow), 0); // the clear came after the border
        }
        // The Render group's "Scissor Test" (off by default) has the last word.
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        Clear();
    }
}

TEST_F(EffectsDrawTest, DIridoWithEveryCopyRefusedLeavesTheFrameAsItWas)
{
    XImageEffect& e = Irido(true);
    auto* render = e.get_group(Effect2D::RENDER);
    static_cast<IntParamC*>(render->get_param(RenderStateGroup::CLEAR_COLOR_BUFFER))->set_val(0, 1);
    static_cast<IntParamC*>(e.get_group(XImageEffect::BLUR)->get_param(BlurGroup::ENABLED))->set_val(0, 1);
    SetBlur(e, BlurGroup::ROTATION, BlurGroup::HEADER, 1);
    SetBlur(e, BlurGroup::ROTATION, BlurGroup::ALPHA_STEP_TYPE, BlurGroup::EXPONENTIAL);
    SetBlur(e, BlurGroup::ROTATION, BlurGroup::ALPHA_STEP, 1.0f);
    glViewport(3, 4, 5, 6);
    e.render(0, &devices_, nullptr);
    EXPECT_TRUE(e.GetCopies().empty());
    EXPECT_EQ(Count(kBack), kSize * kSize);
    EXPECT_EQ(Box(GL_VIEWPORT), (std::array<int, 4>{3, 4, 5, 6}));
}

TEST_F(EffectsDrawTest, DIridoSelectedRegionGivesItsTextureCoordinates)
{
    FakePicture picture(128, 64, texture_);
    FakeMapList maps({{"a", {}}, {"b", {}}, {"quarter", {0, 0, 64, 0, 64, 32, 0, 32}}});
    FileHandleC picture_file(&picture, nullptr, nullptr, 0), maps_file(&maps, nullptr, nullptr, 1);
    XImageEffect e;
    Param<FileParamC>(e, "Image Source")->set_file(0, &picture_file);
    Param<FileParamC>(e, "Image Maps")->set_file(0, &maps_file);
    e.get_group(1)->notify_change(2, 0);
    struct Case
    {
        int selection;
        Vec2C tex[4];
    } cases[] = {{2, {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}}}, {-1, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}}};
    for (const Case& c : cases) {
        Param<IntParamC>(e, "Selection")->set_val(0, c.selection);
        e.render(0, &devices_, nullptr);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(e.GetTexCoords()[k], c.tex[k]) << c.selection << " " << k;
    }
}
