/*
 * Runs FatalError in death tests, since it ends the process: the child shows the box and exits,
 * and the parent matches the exit code and what was written to stderr. ReportBoxes prints each box
 * there, because the parent cannot see the child's observer calls.
 */
#include "startup/FatalError.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

void ReportBoxes()
{
    platform::SetMessageBoxObserver([](const char* title, const char* text, platform::MessageBoxIcon icon) {
        const bool warning = icon == platform::MessageBoxIcon::Warning;
        std::fprintf(stderr, "[box title=%s%s text=%s]\n", title, warning ? " warning" : "", text);
    });
}

class FatalErrorDeath : public testing::Test {
protected:
    // The threadsafe style starts the test binary afresh for the child, which matters for a test
    // that runs a thread of its own.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FatalErrorDeath, ShowsTheBoxAndExitsWithTheCode)
{
    for (int code : {1, 3, 10}) {
        EXPECT_EXIT(
            {
                ReportBoxes();
                FatalError("fmod.so failed to be loaded.", code);
            },
            testing::ExitedWithCode(code),
            "\\[box title=Fatal Error warning text=fmod\\.so failed to be loaded\\.\\]");
    }
}

TEST_F(FatalErrorDeath, EndsTheRegisteredThreadBeforeTheBox)
{
    EXPECT_EXIT(
        {
            ReportBoxes();
            static std::atomic<bool> quit{false};
            static std::thread loading([] {
                while (!quit)
                    std::this_thread::yield();
                std::fputs("[thread ended]\n", stderr);
            });
            SetFatalErrorShutdown([] {
                // quit has to be set before the join, or the loading thread would spin on and the
                // join would never return.
                quit = true;
                loading.join();
                std::fputs("[joined]\n", stderr);
            });
            FatalError("Document failed to load.", 10);
        },
        // A joinable std::thread destroyed at exit would abort instead of exiting with 10.
        testing::ExitedWithCode(10),
        "\\[thread ended\\]\n\\[joined\\]\n(.|\n)*\\[box title=Fatal Error warning text=Document failed to load\\.\\]");
}

} // namespace
