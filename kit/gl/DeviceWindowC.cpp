/*
 * Opens an SDL window with an OpenGL context and turns its events into a small message queue.
 * create works in steps, and on failure deletes the half-built object, whose destructor undoes
 * only the steps that were reached. The caller is expected to loop: peek_message pumps SDL and
 * pops one message, and dispatch_message answers a close or Escape by posting an end-show message
 * that a later peek returns.
 */
#include "kit/gl/DeviceWindowC.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <vector>

namespace {

// The smallest display mode of at least width x height at the asked depth, the desktop's
// refresh rate preferred among modes of one size. A driver that lists no real modes (the
// headless one) offers the desktop's.
bool choose_display_mode(int width, int height, int depth, SDL_DisplayMode& out)
{
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
        return false;
    std::vector<SDL_DisplayMode> modes;
    // SDL reports a failed count as a negative number, which skips the loop and leads to the
    // desktop fallback.
    for (int i = 0, n = SDL_GetNumDisplayModes(0); i < n; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(0, i, &m) == 0 && m.w > 0 && m.h > 0)
            modes.push_back(m);
    }
    if (modes.empty())
        modes.push_back(desktop);
    bool found = false;
    for (const SDL_DisplayMode& m : modes) {
        // A depth of 0 or less accepts any format; otherwise the bits must match exactly.
        if (m.w < width || m.h < height || (depth > 0 && int(SDL_BITSPERPIXEL(m.format)) != depth))
            continue;
        const long long area = (long long)m.w * m.h, best = (long long)out.w * out.h;
        // Until a mode is found, best means nothing, so found is tested first. For a 1000x700
        // request, 1024x768 (786432 pixels) beats 1280x720 (921600). Between equal sizes, a mode
        // at the desktop's refresh rate replaces one that is not.
        if (!found || area < best ||
            (area == best && m.refresh_rate == desktop.refresh_rate && out.refresh_rate != desktop.refresh_rate)) {
            out = m;
            found = true;
        }
    }
    return found;
}

// Gives 0 for events without a window, such as SDL_QUIT, and for types not listed. Each type has
// to read its own member of the event union.
uint32_t event_window_id(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    default: return 0;
    }
}

} // namespace

int get_desktop_color_depth()
{
    // SDL counts subsystem starts, so this pair works before any window exists and leaves a video
    // system already in use running.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return 0;
    SDL_DisplayMode desktop{};
    const int depth = SDL_GetDesktopDisplayMode(0, &desktop) == 0 ? int(SDL_BITSPERPIXEL(desktop.format)) : 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return depth;
}

DeviceWindowC* DeviceWindowC::create(int mode, int width, int height, int depth)
{
    if ((mode != DEVICE_MODE_WINDOWED && mode != DEVICE_MODE_FULLSCREEN) || width <= 0 || height <= 0)
        return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "OpenGL device: %s\n", SDL_GetError());
        return nullptr;
    }
    DeviceWindowC* self = new DeviceWindowC;
    // Set as soon as the subsystem has started, so each later delete also gives it back.
    self->video_ = true;
    self->fullscreen_ = mode == DEVICE_MODE_FULLSCREEN;

    SDL_DisplayMode display{};
    // The window stays hidden until its context has passed the checks below.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (self->fullscreen_) {
        if (!choose_display_mode(width, height, depth, display)) {
            std::fprintf(stderr, "OpenGL device: no %dx%d display mode at %d bits\n", width, height, depth);
            delete self;
            return nullptr;
        }
        // The chosen mode can be larger than the request, and the window must match the mode.
        width = display.w;
        height = display.h;
        flags |= SDL_WINDOW_FULLSCREEN;
    }

    // Context attributes have to be set before the window is created; the reset clears values left
    // by earlier users.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The compatibility profile keeps the older fixed-function calls available.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);

    self->window_ = SDL_CreateWindow("Glimmerdusk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    // Dropping the window here leaves context_ null, so this failure ends in the same error path
    // as a failed window or context.
    if (self->window_ && self->fullscreen_ && SDL_SetWindowDisplayMode(self->window_, &display) != 0) {
        SDL_DestroyWindow(self->window_);
        self->window_ = nullptr;
    }
    if (self->window_)
        self->context_ = SDL_GL_CreateContext(self->window_);
    if (!self->context_) {
        std::fprintf(stderr, "OpenGL device: %s\n", SDL_GetError());
        delete self;
        return nullptr;
    }
    GLint depth_bits = 0, stencil_bits = 0;
    // The sizes set above are only requests, so the granted ones are read back. This needs a
    // current context, which SDL_GL_CreateContext has just provided.
    glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
    glGetIntegerv(GL_STENCIL_BITS, &stencil_bits);
    if (depth_bits < 24 || stencil_bits < 8) {
        std::fprintf(stderr, "OpenGL device: %d depth and %d stencil bits are too few\n", depth_bits, stencil_bits);
        delete self;
        return nullptr;
    }
    // Frames follow the display's refresh where the driver allows it; some refuse, which is fine.
    SDL_GL_SetSwapInterval(1);
    SDL_ShowWindow(self->window_);
    SDL_RaiseWindow(self->window_);
    return self;
}

DeviceWindowC::~DeviceWindowC()
{
    // Teardown runs in reverse order of creation: the context needs its window, and both need the
    // video subsystem. A context still current is detached before it is deleted.
    if (context_) {
        if (SDL_GL_GetCurrentContext() == context_)
            SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
    }
    if (window_)
        SDL_DestroyWindow(window_);
    if (video_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DeviceWindowC::make_current()
{
    return SDL_GL_MakeCurrent(window_, context_) == 0;
}

void DeviceWindowC::swap_buffers()
{
    SDL_GL_SwapWindow(window_);
}

void DeviceWindowC::get_size(int& width, int& height) const
{
    width = height = 0;
    // This is the size in pixels, which can differ from the window's size on high-density
    // displays.
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

int DeviceWindowC::get_width() const
{
    int w, h;
    get_size(w, h);
    return w;
}

int DeviceWindowC::get_height() const
{
    int w, h;
    get_size(w, h);
    return h;
}

void DeviceWindowC::post_message(uint32_t message, uint32_t param)
{
    queue_.push_back({message, param});
}

bool DeviceWindowC::peek_message(DeviceMessageC& out)
{
    // Pumping on each call means fresh events are seen without a separate step. With nothing
    // queued the call returns at once and leaves out untouched.
    pump();
    if (queue_.empty())
        return false;
    out = queue_.front();
    queue_.pop_front();
    return true;
}

void DeviceWindowC::dispatch_message(const DeviceMessageC& msg)
{
    // The end is queued behind messages already waiting, not acted on here. Other messages need no
    // response.
    if (msg.message == DEVICE_MSG_CLOSE || (msg.message == DEVICE_MSG_KEY_DOWN && msg.param == DEVICE_KEY_ESCAPE))
        post_message(DEVICE_MSG_END_SHOW);
}

// Moves this window's events into the queue and leaves other windows' events where they are.
// A quit request (the last window closed, or an interrupt) counts as closing this window.
void DeviceWindowC::pump()
{
    SDL_PumpEvents();
    // SDL runs the callback over its waiting events before this call returns; 1 keeps an event in
    // SDL's queue and 0 removes it.
    SDL_FilterEvents(
        [](void* user, SDL_Event* e) -> int {
            auto* self = static_cast<DeviceWindowC*>(user);
            const uint32_t id = event_window_id(*e);
            // An id of 0 passes this test, so a quit request is handled here although it names no
            // window.
            if (id != 0 && id != SDL_GetWindowID(self->window_))
                return 1;
            if (e->type == SDL_QUIT || (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_CLOSE))
                self->post_message(DEVICE_MSG_CLOSE);
            else if (e->type == SDL_KEYDOWN && !e->key.repeat)
                self->post_message(DEVICE_MSG_KEY_DOWN, uint32_t(e->key.keysym.sym));
            // Events that produced no message, such as mouse motion or the repeats of a held key,
            // are removed as well.
            return 0;
        },
        this);
}
