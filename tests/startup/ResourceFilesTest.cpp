/*
 * Checks where exported files go, how whole files are written and read back, and how a missing
 * resource ends the program. The file cases use a fresh temporary folder and remove it at the end.
 * The fatal case runs in a child process, because it ends with exit code 1.
 */
#include "startup/ResourceFiles.h"

#include "platform/ExecutablePath.h"
#include "platform/MessageBox.h"
#include "platform/ReadWholeFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Makes a new folder and returns its path with a trailing slash, so callers append a file name
// directly. An empty string means it could not be made.
std::string TempFolder()
{
    // mkdtemp overwrites the X characters in place, so this must be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/gd-startup-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? std::string(made) + "/" : std::string();
}

} // namespace

TEST(ResourceFilesTest, ExportsGoNextToTheProgramItWasStartedBy)
{
    const std::string own = platform::ExecutableDirectory() + "/";
    const struct {
        const char* program;
        std::string folder;
    } cases[] = {
        {"/opt/show/glimmerdusk", "/opt/show/"},
        {"./glimmerdusk", "./"},
        {"build/glimmerdusk", "build/"},
        {"/glimmerdusk", "/"},
        {"glimmerdusk", own}, // found through PATH: the program's own folder, not the current one
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportFolder(c.program), c.folder) << c.program;
}

TEST(ResourceFilesTest, WholeFileRoundTripsAndAShortWriteFails)
{
    const std::string folder = TempFolder();
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "blob";
    const std::vector<unsigned char> bytes = {0, 1, 2, 255, 0, 7};
    ASSERT_TRUE(WriteWholeFile(path, bytes.data(), bytes.size()));
    std::vector<unsigned char> back;
    ASSERT_TRUE(platform::ReadWholeFile(path.c_str(), back));
    EXPECT_EQ(back, bytes);

    // A full disk takes the bytes into the buffer and refuses them at the flush.
    EXPECT_FALSE(WriteWholeFile("/dev/full", bytes.data(), bytes.size()));
    EXPECT_FALSE(WriteWholeFile(folder + "no/such/folder", bytes.data(), bytes.size()));
    EXPECT_FALSE(platform::ReadWholeFile((folder + "missing").c_str(), back));
    EXPECT_FALSE(platform::ReadWholeFile(folder.c_str(), back)); // a folder named like the file
    // The file goes first, because rmdir removes just an empty folder.
    std::remove(path.c_str());
    rmdir(folder.c_str());
}

TEST(ResourceFilesDeathTest, MissingResourceIsAFatalExportError)
{
    // The observer is set inside the statement, so it exists in the child process alone and later
    // tests don't see it.
    EXPECT_EXIT(
        {
            platform::SetMessageBoxObserver([](const char*, const char*) {});
            ExportModule("/tmp/glimmerdusk", "fmod.so");
        },
        testing::ExitedWithCode(1), "Fatal Error: fmod.so failed to be exported.");
}
