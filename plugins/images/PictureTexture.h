#pragma once

#include "plugins/images/DecodedPicture.h"

#include <memory>

// One OpenGL texture made from a picture, deleted when the last importer holding it lets go.
class PictureTexture
{
public:
    // Makes and binds the texture: modulated, mipmaps generated, linear-mipmap-nearest
    // minification; the image only for 1, 3 or 4 bytes a pixel (alpha, RGB, RGBA). Rows are
    // unpacked byte-aligned, so narrow RGB pictures do not skew.
    static std::shared_ptr<PictureTexture> Upload(const DecodedPicture& picture);
    ~PictureTexture();

    PictureTexture(const PictureTexture&) = delete;
    PictureTexture& operator=(const PictureTexture&) = delete;

    // GL_ALPHA, GL_RGB or GL_RGBA for 1, 3 or 4 bytes a pixel; 0 for the others.
    static uint32_t FormatOf(int32_t bytes_per_pixel);

    uint32_t name() const { return m_name; }
    void bind() const;
    // Flags of ImageImportableC::bind_texture: linear or nearest filters, clamped or repeated.
    static void SetSampling(uint32_t flags);

private:
    explicit PictureTexture(uint32_t name) : m_name(name) {}
    uint32_t m_name;
};
