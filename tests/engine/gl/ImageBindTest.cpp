// Binding the picture of an image importable that is not one of the system's importers, in a
// real OpenGL context: whatever the importable does to the matrices while it makes its texture,
// the image leaves them as they were.

#include "engine/core/Image.h"
#include "kit/gl/DeviceWindowC.h"
#include "tests/engine/core/ImageFakes.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace Vesk {
namespace {

// An importable that draws into both matrix stacks and leaves the projection current.
class MatrixSpoiler : public Fixture::FakePicture {
public:
    void bind_texture(GraphicsDeviceC* device, uint32_t flags) override
    {
        FakePicture::bind_texture(device, flags);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(5, 6, 7);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glScalef(2, 2, 2);
    }
};

std::array<float, 16> Matrix(GLenum which)
{
    std::array<float, 16> m{};
    glGetFloatv(which, m.data());
    return m;
}

TEST(ImageBindTest, OtherImportablesLeaveTheMatricesAsTheyWere)
{
    std::unique_ptr<DeviceWindowC> window(DeviceWindowC::create(DEVICE_MODE_WINDOWED, 32, 32, 0));
    ASSERT_TRUE(window);
    // Held to the end of the process, so that the leak check can still name the driver's
    // libraries, whose own allocations it is told to ignore.
    static const bool driverHeld = SDL_GL_LoadLibrary(nullptr) == 0;
    ASSERT_TRUE(driverHeld);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(30, 0, 0, 1);
    const auto modelview = Matrix(GL_MODELVIEW_MATRIX);
    const auto projection = Matrix(GL_PROJECTION_MATRIX);

    Fixture::FakeFiles files;
    auto* picture = new MatrixSpoiler;
    files.Add("p", picture);
    DudaRenderContext host;
    host.SetForFileLoading(&files, nullptr);
    Pointer<Image> image = new Image;
    image->Object::SetName("p");
    image->InitDudaState(&host);
    Fixture::ContextInForce scope;
    std::uint8_t created = 0;
    ASSERT_EQ(image->BindForDraw(created), 0);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(picture->textureBinds, 1);
    EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX), modelview);
    EXPECT_EQ(Matrix(GL_PROJECTION_MATRIX), projection);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace Vesk
