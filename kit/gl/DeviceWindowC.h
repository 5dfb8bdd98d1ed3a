#pragma once

#include <cstdint>
#include <deque>

struct SDL_Window;

// Messages of the device window. The run loop takes one at a time between frames.
enum : uint32_t {
    DEVICE_MSG_CLOSE = 0x0010,     // the viewer closed the window
    DEVICE_MSG_KEY_DOWN = 0x0100,  // param: the key code (DEVICE_KEY_ESCAPE, ...)
    DEVICE_MSG_END_SHOW = 0x806E,  // the window's answer to Esc or close: the show ends
};
enum : uint32_t { DEVICE_KEY_ESCAPE = 0x1B };

struct DeviceMessageC {
    uint32_t message = 0;
    uint32_t param = 0;
};

// Window modes of GraphicsDeviceC::init.
enum : int { DEVICE_MODE_WINDOWED = 2, DEVICE_MODE_FULLSCREEN = 3 };

// The device's window, its OpenGL context and its message queue. The window system's events for
// this window become messages when the queue is pumped; the window answers Esc and close by
// posting DEVICE_MSG_END_SHOW to itself, as the run loop expects.
class DeviceWindowC {
public:
    // Mode 2: a framed window whose client area is width x height. Mode 3: fullscreen at the
    // smallest display mode of at least width x height with the given colour depth. Null when
    // the window or a context with 24 depth and 8 stencil bits cannot be made; the context is
    // current on success.
    static DeviceWindowC* create(int mode, int width, int height, int depth);
    ~DeviceWindowC();
    DeviceWindowC(const DeviceWindowC&) = delete;
    DeviceWindowC& operator=(const DeviceWindowC&) = delete;

    bool make_current();
    void swap_buffers();
    // The client area in pixels.
    void get_size(int& width, int& height) const;
    int get_width() const;
    int get_height() const;
    bool is_fullscreen() const { return fullscreen_; }

    // Takes the oldest message, pumping the window system first; false when none is waiting.
    bool peek_message(DeviceMessageC& out);
    void dispatch_message(const DeviceMessageC& msg);
    void post_message(uint32_t message, uint32_t param = 0);

private:
    DeviceWindowC() = default;
    void pump();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool video_ = false;
    std::deque<DeviceMessageC> queue_;
};

// The desktop's bits per pixel, 0 when no display can be reached.
int get_desktop_color_depth();
