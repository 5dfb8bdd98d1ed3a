#pragma once

#include "kit/core/DeviceDriverC.h"
#include "kit/core/KitValueTypes.h"
#include "kit/gl/DeviceWindowC.h"
#include "kit/gl/ViewportC.h"

#include <cstdint>

class DocumentInitC;

// Bits of GraphicsDeviceC::clear.
enum : uint32_t {
    DEVICE_CLEAR_COLOR = 0x1,
    DEVICE_CLEAR_DEPTH = 0x2,
    DEVICE_CLEAR_STENCIL = 0x4,
    DEVICE_CLEAR_ALL = 0xF,
};

// The kit's OpenGL device driver, class (0, 10000): one window with its OpenGL context, and the
// viewport that maps layout units onto it. A frame is make_current, begin_frame, clear,
// push_state, the effects' drawing, pop_state, end_frame, present. Main thread only.
class GraphicsDeviceC : public DeviceDriverC
{
public:
    GraphicsDeviceC() = default;
    ~GraphicsDeviceC() override;

    PluginObjectC* create() override { return new GraphicsDeviceC; }
    ClassKindC get_class_kind() const override { return CLASS_KIND_GRAPHICS_DEVICE; }
    ClassKeyC get_class_id() const override { return OPENGL_DEVICE_CLASS_ID; }
    // CLASS_KIND_VIEWPORT gives the ViewportC.
    void* query_interface(ClassKindC kind) override;
    // DEVICE_STATE_READY once init has succeeded, else DEVICE_STATE_NONE.
    int32_t get_state() const override;

    // Opens the window (DEVICE_MODE_WINDOWED: framed, client area width x height;
    // DEVICE_MODE_FULLSCREEN: a display mode of at least width x height at depth bits) and leaves
    // its context current. The instance, parent window and child id have no meaning here: the
    // device always has a top-level window of its own.
    virtual bool init(void* instance, DeviceWindowC* parent, int32_t child_id, int32_t mode, int32_t width,
                      int32_t height, int32_t depth, DocumentInitC* document);
    virtual bool make_current();
    // Draws into the whole view with identity matrices and no scissor.
    virtual void begin_frame();
    // DEVICE_CLEAR_* bits; the whole window, whatever the masks and scissor were.
    virtual void clear(uint32_t flags, const RgbaC& color, float depth, int32_t stencil);
    // Saves the OpenGL state (attributes and both matrix stacks) around the effects' drawing.
    virtual void push_state();
    virtual void pop_state();
    virtual void end_frame();
    virtual void present();
    // The window whose messages the run loop takes; null before init.
    virtual DeviceWindowC* get_window() const { return m_window; }

    ViewportC* get_viewport() { return &m_viewport; }

private:
    void fit_viewport_to_window();

    DeviceWindowC* m_window = nullptr;
    ViewportC m_viewport;
    int32_t m_pushed = 0;
};
