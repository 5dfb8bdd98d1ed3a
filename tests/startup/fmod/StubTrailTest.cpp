/*
 * Checks the text each audio stub leaves behind: one line in stubs.txt under the state folder and,
 * with GLIMMERDUSK_DEBUG set, the same line on stderr. The fixture points the state folder at a
 * temporary directory and binds the fake library, so a stub's call is answered by the fake and its
 * result shows up in the line. The later cases cover long text, a trail that already exists and a
 * trail that can't be written.
 */
#include "startup/fmod/FmodStubs.h"
#include "startup/fmod/StubTrail.h"

#include "tests/modules/TempDir.h"
#include "tests/startup/fmod/FakeFmod.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

using namespace test_support;

namespace {

// A file that can't be opened gives an empty string, so the trail can be read before the first
// call has made it.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Above 32 bits, so a pointer cut to 32 bits shows.
FSOUND_STREAM* const kStream = reinterpret_cast<FSOUND_STREAM*>(0x7F001234ABCDull);

class StubTrail : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both variables must be set before the first stub call: this one decides where the trail
        // goes, the next one turns on the copy to stderr.
        setenv("XDG_STATE_HOME", state.path().c_str(), 1);
        setenv("GLIMMERDUSK_DEBUG", "1", 1);
        // Each answer has its own value, so a line that printed another call's result would not
        // match.
        fake.error = 3;
        fake.time = 1500;
        fake.channel = 7;
        fake.stream = kStream;
        ASSERT_TRUE(BindFakeFmod(fake));
    }
    void TearDown() override { unsetenv("GLIMMERDUSK_DEBUG"); }

    std::string Trail() const { return ReadFile(state.path() + "/glimmerdusk/stubs.txt"); }

    TempDir state;
    FakeFmod fake;
};

// A stub call and the exact line it must write, newline included.
struct TrailCase {
    std::function<void()> call;
    const char* line;
};

TEST_F(StubTrail, EachCallWritesItsLine)
{
    // Pointer arguments appear as 16 hexadecimal digits, but the stream returned by an open
    // appears in decimal: 0x7F001234ABCD is 139638282169293. Mode 0x802B appears as 32811.
    // FSOUND_SetPan is traced under the name FSOUND_Stream_SetPan.
    const TrailCase cases[] = {
        {[] { FSOUND_Init(44100, 32, 0); }, "Called: FSOUND_Init(44100, 32, 0) = 1\n"},
        {[] { FSOUND_GetError(); }, "Called: FSOUND_GetError() = 3\n"},
        {[] { FSOUND_Stream_OpenFile(reinterpret_cast<const char*>(0xBEEF), 0x802B, 1234); },
         "Called: FSOUND_Stream_OpenFile(000000000000BEEF, 32811, 1234) = 139638282169293\n"},
        {[] { FSOUND_Stream_SetTime(kStream, 0); }, "Called: FSOUND_Stream_SetTime(00007F001234ABCD, 0) = 1\n"},
        {[] { FSOUND_Stream_Play(-1, kStream); }, "Called: FSOUND_Stream_Play(-1, 00007F001234ABCD) = 7\n"},
        {[] { FSOUND_SetPan(7, -1); }, "Called: FSOUND_Stream_SetPan(7, -1) = 1\n"},
        {[] { FSOUND_Stream_GetTime(kStream); }, "Called: FSOUND_Stream_GetTime(00007F001234ABCD) = 1500\n"},
        {[] { FSOUND_Stream_Stop(kStream); }, "Called: FSOUND_Stream_Stop(00007F001234ABCD) = 1\n"},
        {[] { FSOUND_Stream_Close(kStream); }, "Called: FSOUND_Stream_Close(00007F001234ABCD) = 1\n"},
        {[] { FSOUND_Close(); }, "Called: FSOUND_Close()\n"},
    };
    for (const TrailCase& c : cases) {
        const std::string before = Trail();
        testing::internal::CaptureStderr();
        c.call();
        const std::string debug = testing::internal::GetCapturedStderr();
        // The trail grows over all the cases, so the part after the earlier length is what this
        // call added.
        EXPECT_EQ(Trail().substr(before.size()), c.line);
        EXPECT_EQ(debug, c.line);
    }

    struct stat info {};
    ASSERT_EQ(stat((state.path() + "/glimmerdusk/stubs.txt").c_str(), &info), 0);
    // Readable and writable by the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A failed open prints its null stream as 0.
    const std::string before = Trail();
    EXPECT_EQ(FSOUND_Stream_OpenFile("missing.mp3", 0x2B, 0), nullptr);
    const std::string line = Trail().substr(before.size());
    // Compared from the equals sign on, because the address of the name printed before it changes
    // from run to run.
    EXPECT_EQ(line.substr(line.find(" = ")), " = 0\n");
}

// Longer than any stub's piece: written whole, not cut at a buffer's end.
TEST_F(StubTrail, LongPieceIsWrittenWhole)
{
    const std::string piece = std::string(1000, 'x') + "\n";
    testing::internal::CaptureStderr();
    // Passed as an argument rather than as the format, so the whole 1001 characters come out of
    // one conversion.
    LogStubCall("%s", piece.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), piece);
    EXPECT_EQ(Trail(), piece);
}

TEST_F(StubTrail, AppendsToTheTrailOfEarlierRuns)
{
    const std::string folder = state.path() + "/glimmerdusk";
    mkdir(folder.c_str(), 0700);
    // The temporary stream closes at the end of this statement, so the old line is on disk before
    // the first stub appends to it.
    std::ofstream(folder + "/stubs.txt") << "Called: FSOUND_Close()\n";

    FSOUND_GetError();
    FSOUND_Close();
    FSOUND_GetError();
    EXPECT_EQ(Trail(), "Called: FSOUND_Close()\nCalled: FSOUND_GetError() = 3\nCalled: FSOUND_Close()\n"
                       "Called: FSOUND_GetError() = 3\n");
}

TEST_F(StubTrail, UnwritableTrailStillReachesTheDebuggerOutput)
{
    struct Case {
        const char* name;
        // Puts something in the way of the trail, given the path of the folder it would live in.
        std::function<void(const std::string& folder)> spoil;
    };
    const Case cases[] = {
        {"folder is a file", [](const std::string& folder) { std::ofstream(folder) << "x"; }},
        {"trail is a symbolic link",
         [](const std::string& folder) {
             // The trail's name leads to another file here. The stub must not write through the
             // link, so victim has to keep its text.
             mkdir(folder.c_str(), 0700);
             std::ofstream(folder + "/victim") << "keep";
             ASSERT_EQ(symlink((folder + "/victim").c_str(), (folder + "/stubs.txt").c_str()), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir other;
        setenv("XDG_STATE_HOME", other.path().c_str(), 1);
        const std::string folder = other.path() + "/glimmerdusk";
        c.spoil(folder);
        testing::internal::CaptureStderr();
        // Failing to write the trail must not change what the caller gets back.
        EXPECT_EQ(FSOUND_Stream_GetTime(kStream), 1500);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Called: FSOUND_Stream_GetTime(00007F001234ABCD) = 1500\n");
        // True for the link case alone; in the other one the folder is a plain file and nothing
        // can exist below it.
        if (access((folder + "/victim").c_str(), F_OK) == 0) {
            EXPECT_EQ(ReadFile(folder + "/victim"), "keep");
        }
    }
}

} // namespace
