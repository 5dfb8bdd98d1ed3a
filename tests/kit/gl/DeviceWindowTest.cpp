/*
 * Opens real windows through DeviceWindowC::create and checks their size, their OpenGL context and
 * their message handling. The message tests push synthetic SDL events, then alternate peek_message
 * and dispatch_message the way a main loop would. They rely on the new window's context being
 * current, because the window id is taken from it. A video display and an OpenGL driver are needed
 * to run them.
 */
#include "kit/gl/DeviceWindowC.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The caller owns the window, and a null result means that it could not be created, so tests
// assert on it before use.
std::unique_ptr<DeviceWindowC> open_window(int mode = DEVICE_MODE_WINDOWED, int w = 64, int h = 48)
{
    return std::unique_ptr<DeviceWindowC>(DeviceWindowC::create(mode, w, h, get_desktop_color_depth()));
}

void push_key(DeviceWindowC&, SDL_Keycode key, Uint32 window_id)
{
    // Zeroing the event leaves the modifiers and the repeat count at 0.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = window_id;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// SDL addresses events by window id. This finds it through the current context, so it has to be
// called while the window under test is the current one.
Uint32 current_window_id()
{
    return SDL_GetWindowID(SDL_GL_GetCurrentWindow());
}

} // namespace

TEST(DeviceWindow, WindowedHasClientSizeAndCurrentContextWithDepthAndStencil)
{
    auto win = open_window(DEVICE_MODE_WINDOWED, 96, 40);
    ASSERT_TRUE(win);
    EXPECT_EQ(win->get_width(), 96);
    EXPECT_EQ(win->get_height(), 40);
    EXPECT_FALSE(win->is_fullscreen());
    ASSERT_NE(SDL_GL_GetCurrentContext(), nullptr);
    // Both start at 0, so a query that fails cannot satisfy the minimums below.
    GLint depth = 0, stencil = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);
    // Fixed-function immediate mode must work: a compatibility context.
    glBegin(GL_POINTS);
    glEnd();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(DeviceWindow, FullscreenTakesADisplayModeOfAtLeastTheAskedSize)
{
    // The desktop mode is queried before a window exists, so the test starts the video subsystem
    // itself. SDL counts these starts, and the matching quit at the end gives back just this one.
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    auto win = open_window(DEVICE_MODE_FULLSCREEN, 320, 200);
    ASSERT_TRUE(win);
    EXPECT_TRUE(win->is_fullscreen());
    EXPECT_GE(win->get_width(), 320);
    EXPECT_GE(win->get_height(), 200);
    // The mode may be larger than the 320 x 200 asked for, but not wider than the desktop.
    EXPECT_LE(win->get_width(), desktop.w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(DeviceWindow, RefusesWhatCannotBeShown)
{
    const struct {
        int mode, width, height, depth;
    } cases[] = {
        {1, 64, 48, 24},                        // no such mode
        {DEVICE_MODE_WINDOWED, 0, 48, 24},      // empty client area
        {DEVICE_MODE_WINDOWED, 64, -1, 24},
        {DEVICE_MODE_FULLSCREEN, 100000, 100000, 24},  // larger than any display mode
        {DEVICE_MODE_FULLSCREEN, 64, 48, 13},   // no display mode at that depth
    };
    for (const auto& c : cases) {
        // A refusal is a null pointer. The unique_ptr still frees a window that was created
        // against expectation.
        std::unique_ptr<DeviceWindowC> win(DeviceWindowC::create(c.mode, c.width, c.height, c.depth));
        EXPECT_FALSE(win) << c.mode << " " << c.width << "x" << c.height << "@" << c.depth;
    }
}

TEST(DeviceWindow, EscAndCloseAreAnsweredWithEndOfShow)
{
    auto win = open_window();
    ASSERT_TRUE(win);
    const Uint32 id = current_window_id();
    DeviceMessageC msg;
    // Without this, the first peek after an injected event could return a leftover start-up event
    // instead.
    while (win->peek_message(msg)) {}  // the window's own start-up events

    struct {
        const char* what;
        // A lambda that captures nothing converts to a plain function pointer, so window and id
        // are passed in as arguments.
        void (*inject)(DeviceWindowC&, Uint32);
        uint32_t message, param;
    } cases[] = {
        {"Esc", [](DeviceWindowC& w, Uint32 id) { push_key(w, SDLK_ESCAPE, id); }, DEVICE_MSG_KEY_DOWN, DEVICE_KEY_ESCAPE},
        {"close", [](DeviceWindowC&, Uint32 id) {
             SDL_Event e{};
             e.type = SDL_WINDOWEVENT;
             e.window.windowID = id;
             e.window.event = SDL_WINDOWEVENT_CLOSE;
             SDL_PushEvent(&e);
         }, DEVICE_MSG_CLOSE, 0},
        {"quit", [](DeviceWindowC&, Uint32) {
             SDL_Event e{};
             e.type = SDL_QUIT;
             SDL_PushEvent(&e);
         }, DEVICE_MSG_CLOSE, 0},
    };
    for (const auto& c : cases) {
        // Each row takes two rounds. The injected event comes out as a key or close message,
        // dispatching it queues DEVICE_MSG_END_SHOW, and dispatching that one queues nothing more.
        // The queue is then empty for the next row.
        c.inject(*win, id);
        ASSERT_TRUE(win->peek_message(msg)) << c.what;
        EXPECT_EQ(msg.message, c.message) << c.what;
        EXPECT_EQ(msg.param, c.param) << c.what;
        win->dispatch_message(msg);
        ASSERT_TRUE(win->peek_message(msg)) << c.what;
        EXPECT_EQ(msg.message, uint32_t(DEVICE_MSG_END_SHOW)) << c.what;
        win->dispatch_message(msg);
        EXPECT_FALSE(win->peek_message(msg)) << c.what;
    }
}

TEST(DeviceWindow, OtherKeysEndNothingAndOtherWindowsKeepTheirEvents)
{
    auto win = open_window();
    ASSERT_TRUE(win);
    const Uint32 id = current_window_id();
    DeviceMessageC msg;
    while (win->peek_message(msg)) {}

    push_key(*win, SDLK_a, id);
    // The shifted id stands for some other window. Had this Esc been taken as the window's own, a
    // second message would follow the letter key.
    push_key(*win, SDLK_ESCAPE, id + 1000);
    ASSERT_TRUE(win->peek_message(msg));
    EXPECT_EQ(msg.message, uint32_t(DEVICE_MSG_KEY_DOWN));
    EXPECT_EQ(msg.param, uint32_t(SDLK_a));
    win->dispatch_message(msg);
    EXPECT_FALSE(win->peek_message(msg));

    SDL_Event left{};
    // SDL_GETEVENT removes the event from SDL's queue. Getting one here shows that peek_message
    // left the foreign key press in place for its owner.
    ASSERT_EQ(SDL_PeepEvents(&left, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 1);
    EXPECT_EQ(left.key.windowID, id + 1000);
}
