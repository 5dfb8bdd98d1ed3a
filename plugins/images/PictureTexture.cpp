/*
 * Wraps the OpenGL calls that create, bind, sample and delete a picture's texture. Upload makes
 * the object and leaves it bound; SetSampling then acts on the bound texture, so a bind must
 * precede it. All of it, the destructor included, needs a current OpenGL context.
 */
#include "plugins/images/PictureTexture.h"

#include "kit/core/ImageImportableC.h"

#include <GL/gl.h>
#include <GL/glext.h>

uint32_t PictureTexture::FormatOf(int32_t bytes_per_pixel)
{
    switch (bytes_per_pixel) {
    case 1:
        return GL_ALPHA;
    case 3:
        return GL_RGB;
    case 4:
        return GL_RGBA;
    default:
        return 0;
    }
}

std::shared_ptr<PictureTexture> PictureTexture::Upload(const DecodedPicture& picture)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    // Owned before the upload, so the name is deleted once the last holder is gone.
    std::shared_ptr<PictureTexture> texture(new PictureTexture(name));
    glBindTexture(GL_TEXTURE_2D, name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    // Set before glTexImage2D, because the upload of level 0 is what triggers mipmap generation.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 1);
    // Without a format or pixels the texture object is still returned, but has no image.
    if (const GLenum format = FormatOf(picture.bytes_per_pixel); format && picture.pixels) {
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        // A row of two RGB pixels is 6 bytes; at alignment 4 OpenGL would step 8 and shift the
        // next row. The previous value is restored for other uploads.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), picture.width, picture.height, 0, format,
                     GL_UNSIGNED_BYTE, picture.pixels.get());
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    }
    return texture;
}

PictureTexture::~PictureTexture()
{
    glDeleteTextures(1, &m_name);
}

void PictureTexture::bind() const
{
    glBindTexture(GL_TEXTURE_2D, m_name);
}

void PictureTexture::SetSampling(uint32_t flags)
{
    const GLint filter = flags & ImageImportableC::BIND_LINEAR ? GL_LINEAR : GL_NEAREST;
    // Clamped to the picture's own edge texels: GL_CLAMP would blend linear samples at the edges
    // with the black border, a dark seam where a sphere's texture coordinates meet at 0 and 1.
    const GLint wrap = flags & ImageImportableC::BIND_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    // This replaces the mipmap minification set by Upload.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}
