// The OpenGL renderer's render-state setters: each writes its OpenGL state whole from the state
// it is given, except where a capability is missing or a texture unit is claimed.

#include "engine/core/Texture.h"
#include "engine/render/OpenGLRenderer.h"

#include <GL/gl.h>

namespace Vesk {

void OpenGLRenderer::ReleaseTexture(Texture* texture)
{
    if (!texture || texture->rendererHandle == 0) return;
    const GLuint name = texture->rendererHandle;
    glDeleteTextures(1, &name);
    texture->rendererHandle = 0;
}

}  // namespace Vesk
