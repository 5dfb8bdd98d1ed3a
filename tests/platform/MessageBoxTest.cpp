#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

using platform::MessageBoxIcon;

TEST(MessageBox, ObserverSeesEveryBoxAndNoWindowOpens)
{
    std::vector<std::string> seen;
    platform::SetMessageBoxObserver([&](const char* title, const char* text, MessageBoxIcon icon) {
        seen.push_back(std::string(title) + "|" + text + "|" + std::to_string(int(icon)));
    });
    platform::ShowMessageBox("Load Error", "first", MessageBoxIcon::Error);
    platform::ShowMessageBox("Fatal Error", "second", MessageBoxIcon::Warning);
    platform::SetMessageBoxObserver([&](const char* title, const char* text) { seen.push_back(std::string(title) + "|" + text); });
    platform::ShowMessageBox("Error", "third", MessageBoxIcon::None);
    platform::SetMessageBoxObserver(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"Load Error|first|2", "Fatal Error|second|1", "Error|third"}));
}

// The box is shown by a copy of the program: with no display it answers at once, as if OK were
// pressed, and the caller goes on.
TEST(MessageBox, WithoutADisplayTheBoxReturnsAtOnce)
{
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    const auto begin = std::chrono::steady_clock::now();
    platform::ShowMessageBox("Fatal Error", "nobody sees this", MessageBoxIcon::Warning);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));
    if (!display.empty())
        setenv("DISPLAY", display.c_str(), 1);
}

// Any program holding the box code is its own box helper: started with a box to show it shows
// only that, before its main runs (here: before any test), and ends.
TEST(MessageBox, ACopyStartedWithABoxShowsOnlyTheBox)
{
    std::vector<std::string> own = {"GLIMMERDUSK_BOX_ICON=16", "GLIMMERDUSK_BOX_TITLE=t", "GLIMMERDUSK_BOX_TEXT=x",
                                    "PATH=/usr/bin:/bin"};
    std::vector<char*> env;
    for (std::string& entry : own)
        env.push_back(entry.data());
    env.push_back(nullptr);
    char name[] = "box";
    char* argv[] = {name, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // No display in its environment: SDL refuses the box, and the copy says so by its code; the
    // tests, had they run, would have ended with 0.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}
