#pragma once
// The renderer the scene plug-in draws with inside the kit's OpenGL device: the device owns the
// window, the context and the buffer swap, so this renderer only draws.

#include "engine/render/OpenGLRenderer.h"

namespace Vesk {

class VidoZADOruzovuv : public OpenGLRenderer {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    VidoZADOruzovuv() : VidoZADOruzovuv(320, 200) {}
    VidoZADOruzovuv(std::int32_t width, std::int32_t height) : OpenGLRenderer(width, height) {}

    // The device presents the frame.
    void DisplayBackBuffer() override {}

protected:
    ~VidoZADOruzovuv() override = default;
};

}  // namespace Vesk
