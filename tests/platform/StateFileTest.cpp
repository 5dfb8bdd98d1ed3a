/*
 * Appends through one StateFile object while the environment changes between calls, then reads the
 * resulting files to see where each piece went. HOME and the state folders point below a unique
 * temporary root, which keeps the user's own files out of it.
 */
#include "platform/StateFolder.h"

#include "tests/TempPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A missing file reads as an empty string, so an append that went elsewhere shows up as a
// mismatch.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file is kept open across appends, yet every append goes to the state folder the environment
// names at that moment, the home's fallback included.
TEST(StateFile, AppendsWhereTheStateFolderIsNow)
{
    const std::filesystem::path root = test_support::UniqueTempPath("gd-state-file");
    const std::filesystem::path a = root / "a", b = root / "b", home = root / "home";
    const std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);

    platform::StateFile file("trail.txt");
    const struct {
        const char* state;  // XDG_STATE_HOME; null unsets it
        const char* text;
    } appends[] = {
        {a.c_str(), "1"}, {a.c_str(), "2"}, {b.c_str(), "3"}, {"relative", "4"}, {nullptr, "5"}, {a.c_str(), "6"},
    };
    for (const auto& step : appends) {
        if (step.state)
            setenv("XDG_STATE_HOME", step.state, 1);
        else
            unsetenv("XDG_STATE_HOME");
        EXPECT_TRUE(file.Append(step.text, 1)) << step.text;
    }
    // Steps 1 and 2 go to a, and 6 returns there after other folders were used, so it must append
    // and not truncate.
    EXPECT_EQ(ReadFile(a / "glimmerdusk/trail.txt"), "126");
    EXPECT_EQ(ReadFile(b / "glimmerdusk/trail.txt"), "3");
    // A relative XDG_STATE_HOME is ignored just like an unset one, so 4 and 5 both land under the
    // home folder.
    EXPECT_EQ(ReadFile(home / ".local/state/glimmerdusk/trail.txt"), "45");

    setenv("HOME", old_home.c_str(), 1);
    unsetenv("XDG_STATE_HOME");
    std::filesystem::remove_all(root);
}

} // namespace
