// The importers' textures in a real OpenGL context: made on the first bind from the kept pixels,
// bound only for the OpenGL device, sampled as the flags say, remade after a device reset, and
// bound the same way through the engine's Image.
#include "engine/core/Image.h"
#include "kit/core/DeviceSetC.h"
#include "kit/gl/DeviceWindowC.h"
#include "kit/gl/GraphicsDeviceC.h"
#include "plugins/images/JpgImporter.h"
#include "plugins/images/PngImporter.h"
#include "tests/engine/core/ImageFakes.h"
#include "tests/plugins/images/ImporterDocument.h"
#include "tests/plugins/images/PictureFixtures.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace fixtures;

namespace {

// Differs from GraphicsDeviceC only in its class id, 10001 where the OpenGL device has 10000, so a
// test with it shows that the id decides and not the C++ type.
class OtherDevice : public GraphicsDeviceC
{
public:
    ClassKeyC get_class_id() const override { return ClassKeyC(0, 10001); }
};

// Keeps the OpenGL device's class id but reports a reset at all times, so a test can play out a
// device loss while the real context lives on.
class ResetDevice : public GraphicsDeviceC
{
public:
    int32_t get_state() const override { return DEVICE_STATE_RESET; }
};

// The window, and with it the OpenGL context, is shared by the whole suite, so bindings and errors
// left by one test are still there in the next. device_ is made anew for each test.
class PictureTextureTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        window_.reset(DeviceWindowC::create(DEVICE_MODE_WINDOWED, 32, 32, 0));
        // Held to the end of the process, so the leak check can still name the driver's libraries.
        static const bool driver_held = SDL_GL_LoadLibrary(nullptr) == 0;
        (void)driver_held;
    }
    static void TearDownTestSuite() { window_.reset(); }
    // A window that could not be made fails each test here, before its body makes an OpenGL call
    // without a context.
    void SetUp() override { ASSERT_TRUE(window_); }

    static GLint Bound()
    {
        GLint name = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return name;
    }
    static GLint Parameter(GLenum which)
    {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, which, &value);
        return value;
    }

    static std::unique_ptr<DeviceWindowC> window_;
    GraphicsDeviceC device_;
};

std::unique_ptr<DeviceWindowC> PictureTextureTest::window_;

// Cuts off the eight-byte PNG signature and wraps the rest in a document for the importer to load.
// The picture must hold at least those eight bytes, and the caller owns the importer that comes
// back.
PngImporter* LoadedPng(const Bytes& png)
{
    auto* importer = new PngImporter;
    LoadDocument(*importer, PictureDocument(Bytes(png.begin() + 8, png.end())));
    return importer;
}

} // namespace

TEST_F(PictureTextureTest, BindTextureMakesTheTextureOnceAndSamplesAsTheFlagsSay)
{
    std::unique_ptr<PngImporter> importer(LoadedPng(EncodePng(2, 8)));
    // Bit 32 picks linear filtering and bit 16 clamps at the edges; without them the texture is
    // sampled nearest and repeats. So 48, both bits, gives linear and clamped, and 0 gives nearest
    // and repeated.
    const struct {
        uint32_t flags;
        GLint filter, wrap;
    } cases[] = {{48, GL_LINEAR, GL_CLAMP_TO_EDGE}, {16, GL_NEAREST, GL_CLAMP_TO_EDGE}, {32, GL_LINEAR, GL_REPEAT},
                 {0, GL_NEAREST, GL_REPEAT}};
    GLuint first = 0;
    for (const auto& c : cases) {
        // Unbinding first makes the Bound check below prove that this call binds the texture, and
        // not that an earlier pass left it bound.
        glBindTexture(GL_TEXTURE_2D, 0);
        importer->bind_texture(&device_, c.flags);
        first = first ? first : importer->get_texture();
        EXPECT_EQ(importer->get_texture(), first);
        EXPECT_EQ(Bound(), static_cast<GLint>(first));
        EXPECT_EQ(Parameter(GL_TEXTURE_MIN_FILTER), c.filter);
        EXPECT_EQ(Parameter(GL_TEXTURE_MAG_FILTER), c.filter);
        EXPECT_EQ(Parameter(GL_TEXTURE_WRAP_S), c.wrap);
        EXPECT_EQ(Parameter(GL_TEXTURE_WRAP_T), c.wrap);
    }
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_MODULATE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PictureTextureTest, OnlyTheOpenGLDeviceGetsATexture)
{
    std::unique_ptr<PngImporter> importer(LoadedPng(EncodePng(2, 8)));
    OtherDevice other;
    importer->bind_texture(&other, 48);
    importer->bind_texture(nullptr, 48);
    EXPECT_EQ(importer->get_texture(), 0u);
}

// Grey uploads as RGB, grey with alpha as RGBA, and a picture one pixel wide keeps its rows
// apart: the texture holds exactly the importer's pixels.
TEST_F(PictureTextureTest, TheTextureHoldsThePixelsInTheirFormat)
{
    const struct {
        Bytes png;
        GLint format;
    } cases[] = {{EncodePng(0, 8), GL_RGB}, {EncodePng(4, 8), GL_RGBA}, {EncodePng(2, 8, false, 1, 5), GL_RGB},
                 {EncodePng(2, 8, false, 3, 3), GL_RGB}};
    for (const auto& c : cases) {
        std::unique_ptr<PngImporter> importer(LoadedPng(c.png));
        uint8_t created = 0;
        importer->bind(&device_, &created);
        ASSERT_EQ(created, 1);
        GLint format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(format, c.format);
        const size_t bytes = size_t(importer->get_width()) * importer->get_height() * importer->get_bpp() / 8;
        std::vector<uint8_t> texels(bytes);
        // Rows are read back without padding, since texels has room for the bare pixels only. The
        // picture 1 wide and 5 high takes 5 x 3 = 15 bytes; at the default alignment of 4 its rows
        // would start 4 bytes apart and the last would end at byte 19.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, static_cast<GLenum>(c.format), GL_UNSIGNED_BYTE, texels.data());
        EXPECT_EQ(texels, std::vector<uint8_t>(importer->get_data(), importer->get_data() + bytes));
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 4); // left as it was
    }
}

TEST_F(PictureTextureTest, BindTellsWhetherItMadeTheTexture)
{
    std::unique_ptr<PngImporter> importer(LoadedPng(EncodePng(6, 8)));
    // Starts at neither answer, so a bind that leaves it unwritten fails the next check.
    uint8_t created = 9;
    const uint32_t name = importer->bind(&device_, &created);
    EXPECT_EQ(created, 1);
    EXPECT_NE(name, 0u);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(importer->bind(&device_, &created), name);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(Bound(), static_cast<GLint>(name));
    importer->release_texture();
    EXPECT_EQ(importer->get_texture(), 0u);
    // The name must be gone from OpenGL too, not just forgotten by the importer.
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
}

// Only a reset of the OpenGL device (reason 2, state 2) drops the texture; the next bind makes a
// new one from the kept pixels.
TEST_F(PictureTextureTest, ADeviceResetMakesANewTextureOnTheNextBind)
{
    std::unique_ptr<PngImporter> importer(LoadedPng(EncodePng(2, 8)));
    uint8_t created = 0;
    importer->bind(&device_, &created);
    const uint32_t before = importer->get_texture();
    DeviceSetC ready, reset, other;
    ready.add(new GraphicsDeviceC);
    reset.add(new ResetDevice);
    other.add(new OtherDevice);
    // Each of these four calls misses a condition: the reason is 1, the device is not in reset,
    // its class is another, or there is no device set.
    importer->initialize(1, &reset, nullptr);
    importer->initialize(2, &ready, nullptr);
    importer->initialize(2, &other, nullptr);
    importer->initialize(2, nullptr, nullptr);
    EXPECT_EQ(importer->get_texture(), before);
    importer->initialize(2, &reset, nullptr);
    EXPECT_EQ(importer->get_texture(), 0u);
    importer->bind(&device_, &created);
    EXPECT_EQ(created, 1);
    // The new name is not compared with before, because OpenGL may hand out a deleted name again.
    EXPECT_NE(importer->get_texture(), 0u);
}

// The engine's Image binds the system's importers through bind, which makes the texture once.
TEST_F(PictureTextureTest, TheEnginesImageBindsTheImportersTexture)
{
    using namespace Vesk;
    Fixture::FakeFiles files;
    auto* picture = new JpgImporter;
    ASSERT_EQ(LoadDocument(*picture, PictureDocument(EncodeJpeg2000(true, 3))), IO_END);
    files.Add("picture", picture);
    DudaRenderContext host;
    host.SetForFileLoading(&files, nullptr);
    Pointer<Image> image = new Image;
    image->Object::SetName("picture");
    image->InitDudaState(&host);
    Fixture::ContextInForce scope;
    // BindForDraw is given no device, so the one to bind on has to come from this context.
    scope.context.device = &device_;
    uint8_t created = 0;
    ASSERT_EQ(image->BindForDraw(created), 0);
    EXPECT_EQ(created, 1);
    EXPECT_NE(picture->get_texture(), 0u);
    EXPECT_EQ(Bound(), static_cast<GLint>(picture->get_texture()));
    EXPECT_EQ(image->GetWidth(), 16);
    EXPECT_EQ(image->GetHeight(), 8);
    // Counted in bytes here, while the importer's get_bpp counts bits.
    EXPECT_EQ(image->GetBytesPerPixel(), 3);
    ASSERT_EQ(image->BindForDraw(created), 0);
    EXPECT_EQ(created, 0);
}
