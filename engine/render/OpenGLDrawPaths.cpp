// The OpenGL renderer's draw paths: the triangle mesh, whose effect states draw its triangles
// from the arrays bound here, and the screen buffer.

#include "engine/render/OpenGLRenderer.h"

#include <GL/gl.h>

namespace Vesk {

void OpenGLRenderer::DrawScreenBuffer(const std::uint8_t* pixels)
{
    if (!pixels) return;
    BindGeometryShaders(*this, nullptr);

    // The raster position at the top-left corner: an empty bitmap moves it up by the height.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, GetWidth(), 0.0, GetHeight(), 0.0, 1.0);
    glRasterPos3f(0.0f, 0.0f, 0.0f);
    glBitmap(0, 0, 0.0f, 0.0f, 0.0f, static_cast<GLfloat>(GetHeight()), nullptr);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    // Rows are packed at 3 bytes a pixel, so an odd width must not be padded to 4.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelZoom(1.0f, -1.0f);
    glDrawPixels(GetWidth(), GetHeight(), GL_BGR, GL_UNSIGNED_BYTE, pixels);
    glPixelZoom(1.0f, 1.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

}  // namespace Vesk
