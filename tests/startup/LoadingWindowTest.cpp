#include "startup/ui/LoadingWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>

TEST(LoadingWindowTest, ProgressIsTruncatedTowardZero)
{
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

TEST(LoadingWindowTest, ManyProgressMessagesDoNotHoldUpTheEnd)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    LoadingWindow window;
    window.start(nullptr, 0);
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < 200000; ++i)
        PostLoadProgress(i / 200000.0f);
    window.stop();
    // Drawing once per message would take minutes here.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
}
