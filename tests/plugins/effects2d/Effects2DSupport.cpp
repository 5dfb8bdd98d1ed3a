/*
 * Records the flags of each bind, then binds the test's texture if it has one.
 */
#include "tests/plugins/effects2d/Effects2DSupport.h"

#include <GL/gl.h>

namespace effects2d_test {

void FakePicture::bind_texture(GraphicsDeviceC*, uint32_t flags)
{
    binds.push_back(flags);
    if (m_texture)
        glBindTexture(GL_TEXTURE_2D, m_texture);
}

} // namespace effects2d_test
