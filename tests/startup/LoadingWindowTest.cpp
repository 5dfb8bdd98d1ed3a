/*
 * Checks how a load fraction becomes a progress value, and how the loading window starts, stops
 * and paces its drawing. The window cases run under SDL's offscreen driver, so they need no
 * display. Progress goes through the free function PostLoadProgress rather than through the window
 * object, and frames_drawn tells how much of it was drawn.
 */
#include "startup/ui/LoadingWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>

TEST(LoadingWindowTest, ProgressIsTruncatedTowardZero)
{
    // NaN must give 0, and infinity the largest float below 2^31: floats there are 128 apart, so
    // 2147483648 - 128 = 2147483520.
    const struct {
        float fraction;
        std::intptr_t expected;
    } cases[] = {
        {0.0f, 0}, {0.25f, 0}, {0.99f, 0}, {1.0f, 1}, {-0.5f, 0},
        {std::nanf(""), 0}, {std::numeric_limits<float>::infinity(), 2147483520},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressParameter(c.fraction), c.expected) << c.fraction;
}

TEST(LoadingWindowTest, QuitRightAfterTheStartEndsTheThread)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (int i = 0; i < 3; ++i) {
        LoadingWindow window;
        window.start(nullptr, 0);
        PostLoadProgress(0.5f);
        window.stop();
        EXPECT_FALSE(window.running());
    }
    PostLoadProgress(1.0f); // nothing to post to any more
}

TEST(LoadingWindowTest, AQuitBeforeTheWindowIsUpMakesNone)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    LoadingWindow window;
    // The quit is queued before start, so the window has to find it there and end without drawing
    // a frame.
    window.queue().post_quit();
    window.start(nullptr, 0);
    PostLoadProgress(0.5f);
    window.stop();
    EXPECT_EQ(window.frames_drawn(), 0);
}

TEST(LoadingWindowTest, ManyProgressMessagesAreDrawnAtAPaceNotOneByOne)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    LoadingWindow window;
    window.start(nullptr, 0);
    while (window.frames_drawn() == 0)
        std::this_thread::yield(); // the window is up
    const auto begin = std::chrono::steady_clock::now();
    const int before = window.frames_drawn();
    constexpr int kMessages = 200000;
    for (int i = 0; i < kMessages; ++i)
        PostLoadProgress(float(i) / kMessages);
    window.stop();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
    // However slow the machine: one drawing per pace at most, where one per message would be 200000.
    EXPECT_LE(window.frames_drawn() - before, 1 + ms / kLoadingRedrawMilliseconds);
}
