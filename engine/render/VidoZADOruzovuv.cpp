/*
 * Defines the type record that links VidoZADOruzovuv to its parent, OpenGLRenderer.
 */
#include "engine/render/VidoZADOruzovuv.h"

namespace Vesk {

constinit const TypeRecord VidoZADOruzovuv::TYPE("VidoZADOruzovuv", &OpenGLRenderer::TYPE);

}  // namespace Vesk
