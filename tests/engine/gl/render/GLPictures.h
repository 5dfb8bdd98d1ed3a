#pragma once
// Textures whose images bind real OpenGL pictures: a picture importable that uploads its pixels
// on its first bind, and a document holding such pictures under the images' names.

#include "engine/core/Texture.h"
#include "tests/engine/core/ImageFakes.h"

#include <SDL_opengl.h>

#include <cstdint>
#include <vector>

namespace Vesk::Fixture {

// RGB pixels, bottom row first, uploaded with nearest filtering on the first bind. With a still
// picture's class id the image binds it through `bind`, which reports only that first upload.
class GLPicture : public FakePicture {
public:
    GLPicture(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> rgb, ClassKeyC id = ClassKeyC(1, 2))
        : FakePicture(id, width, height), m_width(width), m_height(height), m_rgb(std::move(rgb))
    {
    }
    ~GLPicture() override
    {
        if (name) glDeleteTextures(1, &name);
    }
    void bind_texture(GraphicsDeviceC* device, uint32_t flags) override
    {
        FakePicture::bind_texture(device, flags);
        if (name) {  // as the picture importer binds: only when another texture is bound
            GLint bound = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            if (static_cast<GLuint>(bound) != name) glBindTexture(GL_TEXTURE_2D, name);
            return;
        }
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, m_width, m_height, 0, GL_RGB, GL_UNSIGNED_BYTE, m_rgb.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }

    uint32_t bind(GraphicsDeviceC* device, uint8_t* created) override
    {
        *created = name == 0;
        bind_texture(device, 0);
        return name;
    }

    GLuint name = 0;

private:
    std::int32_t m_width, m_height;
    std::vector<std::uint8_t> m_rgb;
};

// Images bound to the pictures added here. Their binds need a render context in force.
class GLPictures {
public:
    GLPictures() { m_host.SetForFileLoading(&m_files, nullptr); }

    // A texture whose image shows the picture.
    Pointer<Texture> Add(const char* name, GLPicture* picture)
    {
        m_files.Add(name, picture);
        Pointer<Image> image = new Image;
        image->Object::SetName(name);
        image->InitDudaState(&m_host);
        Pointer<Texture> texture = new Texture;
        texture->SetImage(image.Get());
        return texture;
    }
    // A 1 x 1 picture of one colour.
    Pointer<Texture> AddPlain(const char* name, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        return Add(name, new GLPicture(1, 1, {r, g, b}));
    }

private:
    FakeFiles m_files;
    DudaRenderContext m_host;
};

}  // namespace Vesk::Fixture
