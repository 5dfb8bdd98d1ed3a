#pragma once

#include "kit/core/ImportableC.h"

#include <cstdint>

class GraphicsDeviceC;

// An importable holding one picture, drawn as an OpenGL texture.
class ImageImportableC : public ImportableC
{
public:
    ImageImportableC() = default;
    explicit ImageImportableC(EditableC* original) : ImportableC(original) {}

    // Bits of bind_texture's flags.
    static constexpr uint32_t BIND_CLAMP = 0x10;
    static constexpr uint32_t BIND_LINEAR = 0x20;

    // The decoded picture's size.
    virtual float get_image_width() { return 0.0f; }
    virtual float get_image_height() { return 0.0f; }
    // The texture's size, row length in pixels, bits per pixel and pixels.
    virtual int32_t get_width() { return 0; }
    virtual int32_t get_height() { return 0; }
    virtual int32_t get_pitch() { return 0; }
    virtual int32_t get_bpp() { return 0; }
    virtual uint8_t* get_data() { return nullptr; }
    // Binds the picture as the current texture of the given device.
    virtual void bind_texture(GraphicsDeviceC*, uint32_t) {}
    // Binds, uploading first when needed (created set to 1 then); returns the texture name.
    virtual uint32_t bind(GraphicsDeviceC*, uint8_t* created)
    {
        if (created) {
            *created = 0;
        }
        return 0;
    }
    virtual void release_texture() {}
};
