/*
 * Checks where DemoPlayer takes the show time from: the stream position when music plays, or the
 * platform counter when there is none. Load builds a small document in memory and gives it to a
 * fresh player; a test then calls InitMusic, StartMusic, GetTime and ShutdownMusic in that order.
 * The counter is a number the test moves by hand, and the audio library is the fake, except in the
 * last test, which plays through the real module. Message boxes are collected instead of shown.
 */
#include "startup/player/DemoPlayer.h"

#include "kit/core/ClassDescC.h"
#include "kit/core/CompositionC.h"
#include "kit/core/DeviceDriverC.h"
#include "kit/core/DocumentWriterC.h"
#include "kit/core/TimeBaseC.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/ModuleLoader.h"
#include "startup/fmod/FmodBinding.h"
#include "tests/startup/BoxIcons.h"
#include "tests/modules/FmodModuleFixture.h"
#include "tests/modules/Mp3Fixture.h"
#include "tests/modules/TempDir.h"
#include "tests/startup/fmod/FakeFmod.h"
#include "tests/startup/player/FakeClasses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

using namespace test_support;

namespace {

constexpr int64_t kNsPerMs = 1'000'000;

struct Box {
    std::string title;
    std::string text;
};

// The members are destroyed in reverse order, so the player goes before the fake it may still
// call.
class MusicClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_STATE_HOME", state.path().c_str(), 1);
        // From here on time stands still unless a test changes now_ns.
        platform::SetCounterSource([this] { return now_ns; });
        platform::SetMessageBoxObserver([this](const char* title, const char* text, platform::MessageBoxIcon icon) {
            ExpectBoxIcon(title, icon);
            boxes.push_back({title, text});
        });
        ASSERT_TRUE(BindFakeFmod(fake));
    }
    void TearDown() override
    {
        // Runs while the fake and the observer are still in place. Tests that have already shut
        // down reach this too, so a second shutdown must be harmless.
        player->ShutdownMusic();
        platform::SetCounterSource(nullptr);
        platform::SetMessageBoxObserver(nullptr);
    }

    // A fresh player with a show of the given tempo and, unless empty, a music file name.
    void Load(const char* music, double bpm = 120.0, int32_t timing_a = 4)
    {
        // The old player lets go of its stream before it is replaced and destroyed.
        player->ShutdownMusic();
        player = std::make_unique<DemoPlayer>();
        // Handed over before the document is loaded; without it InitMusic has just the document's
        // file name to go by.
        if (music_data)
            player->SetMusicData(music_data, music_size);
        CompositionC composition;
        composition.set_tempo(bpm, timing_a, 4);
        DocumentWriterC writer;
        writer.open_memory();
        writer.write_composition(&composition);
        if (*music)
            writer.write_music(music);
        writer.write_device(OPENGL_DEVICE_CLASS_ID, "OpenGL Device Driver");
        ASSERT_EQ(writer.close(), 0u);
        // Kept in a member so the bytes outlive this call.
        document = writer.get_bytes();
        player->RegisterClassDesc(fake_graphics_device_desc()); // draws nothing
        ASSERT_EQ(player->LoadDocumentFromMemory(document.data(), static_cast<int32_t>(document.size())), 0);
    }

    void Advance(int64_t ms) { now_ns += ms * kNsPerMs; }

    TempDir state;
    FakeFmod fake;
    std::unique_ptr<DemoPlayer> player = std::make_unique<DemoPlayer>();
    std::vector<uint8_t> document;
    std::vector<Box> boxes;
    // Not zero, so a show time that forgot to subtract the start would come out 5000 ms too high.
    int64_t now_ns = 5'000 * kNsPerMs;
    const void* music_data = nullptr;
    int32_t music_size = 0;
};

TEST_F(MusicClock, WithMusicTheShowTimeIsTheStreamPosition)
{
    static const char music[] = "mp3 bytes";
    music_data = music;
    // Counts the closing zero as well: 9 characters and 1 make 10 bytes.
    music_size = sizeof music;
    Load("C:\\show\\music.mp3");
    setenv("GLIMMERDUSK_DEBUG", "1", 1);
    testing::internal::CaptureStderr();
    const bool opened = player->InitMusic();
    const std::string debug = testing::internal::GetCapturedStderr();
    unsetenv("GLIMMERDUSK_DEBUG");
    ASSERT_TRUE(opened);
    // The leading " = 1" is the end of the FSOUND_Init line, so this one search proves the order:
    // init, message, open. It stops before the data pointer, which differs between runs.
    EXPECT_NE(debug.find(" = 1\nload music data from memory\nCalled: FSOUND_Stream_OpenFile("), std::string::npos)
        << debug;
    player->StartMusic();
    EXPECT_TRUE(fake.openedNames.empty()) << "the document's music name must not be opened";

    fake.time = 1500;
    // If the counter were used, the time would read 40000 instead of 1500.
    Advance(40'000); // the counter plays no part
    EXPECT_EQ(player->GetTime(), 1500);
    player->StopMusic();
    player->ShutdownMusic();

    // The whole conversation in order. The stream is rewound before it plays, and the pan is set
    // on channel 0, the one Play returned. The single GetTime shows that one time query asks the
    // stream once.
    const std::vector<std::string> expected = {
        "Init", "OpenFile 32811", "SetTime 0", "Play -1", "SetPan 0 -1", "GetTime", "Stop", "StreamClose", "Close",
    };
    EXPECT_EQ(fake.calls, expected);
}

TEST(DebugPrint, WritesAtMost255CharactersToTheDebuggerOutput)
{
    setenv("GLIMMERDUSK_DEBUG", "1", 1);
    testing::internal::CaptureStderr();
    DebugPrint("%s|%d\n", std::string(300, 'x').c_str(), 7);
    DebugPrint("load %s\n", "music");
    const std::string debug = testing::internal::GetCapturedStderr();
    unsetenv("GLIMMERDUSK_DEBUG");
    // The 300 characters are cut to 255, which also drops the "|7" and the newline, so the second
    // message follows on the same line.
    EXPECT_EQ(debug, std::string(255, 'x') + "load music\n");
}

struct CounterCase {
    const char* name;
    const char* music;  // document's music name
    bool initWorks;
    int error;          // the audio library's code when init fails
    const char* box;    // the expected "FMOD Error" text, or null for none
    double bpm;
    int64_t startMs;    // counter reading at StartMusic
    // At 120 beats a minute 1.5 s is 3 beats, and 3072 / 3 gives 1024 ticks a beat. A tempo of 0
    // must give 0.
    int64_t ticks;      // expected at 1.5 s
};

// In the last case the counter starts 700 ms below 2^31 and ends 800 ms above it. The difference
// must still be 1500, which a start time cut to 32 bits too early could spoil.
const CounterCase kCounterCases[] = {
    {"no music at all", "", true, 0, nullptr, 120.0, 5'000, 3072},
    {"music name opens nowhere", "gone.mp3", true, 0, nullptr, 120.0, 5'000, 3072},
    {"init fails, code 3", "", false, 3, "Error initializing output device.", 120.0, 5'000, 3072},
    {"init fails, code 0", "", false, 0, "No errors", 120.0, 5'000, 3072},
    {"init fails, code 19", "", false, 19, "Required Mediaplayer codec is not installed", 120.0, 5'000, 3072},
    {"init fails, unknown code", "", false, 42, "Unknown error", 120.0, 5'000, 3072},
    {"tempo of 0", "", true, 0, nullptr, 0.0, 5'000, 0},
    {"counter crosses 2^31 ms", "", true, 0, nullptr, 120.0, (int64_t{1} << 31) - 700, 3072},
};

TEST_F(MusicClock, WithoutMusicTheCounterRunsAtTheMusicClocksSpeed)
{
    for (const CounterCase& c : kCounterCases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // Assigned in place: the address bound in SetUp stays the same, so the entry points see
        // the reset fake without binding again.
        fake = FakeFmod{};
        fake.initResult = c.initWorks ? 1 : 0;
        fake.error = c.error;
        Load(c.music, c.bpm);

        // Having no music counts as success once init has worked. A name that opens nowhere counts
        // as failure but shows no box, and the counter must drive the show all the same.
        EXPECT_EQ(player->InitMusic(), c.initWorks && !*c.music);
        ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(boxes[0].title, "FMOD Error");
            EXPECT_EQ(boxes[0].text, c.box);
        }
        // Set after InitMusic, so the time must count from StartMusic and not from loading.
        now_ns = c.startMs * kNsPerMs;
        player->StartMusic();
        Advance(1'500);
        const int32_t ms = player->GetTime();
        EXPECT_EQ(ms, 1500);
        const TimeBaseC time_base(c.bpm, 4, 4);
        const double ticks = time_base.to_ticks(ms, 1000.0);
        // Guards the tempo of 0, where a division could yield NaN, and casting that to an integer
        // is undefined.
        EXPECT_FALSE(std::isnan(ticks));
        EXPECT_EQ(static_cast<int64_t>(ticks), c.ticks);
        // With no stream to ask, the library must not be consulted for the time.
        EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "GetTime"), 0);
        player->ShutdownMusic();
    }
}

TEST_F(MusicClock, MusicNameIsRetriedWithoutItsFolder)
{
    // Both kinds of slash end a folder: "C:\Demo\music\song.mp3" is tried as it stands, then as
    // "song.mp3". The bare name opens at once and needs no second try.
    const char* const names[] = {"C:\\Demo\\music\\song.mp3", "music/song.mp3", "song.mp3"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        fake = FakeFmod{};
        fake.openableNames = {"song.mp3"};
        Load(name);
        const bool direct = std::string(name) == "song.mp3";
        EXPECT_TRUE(player->InitMusic());
        const std::vector<std::string> tried =
            direct ? std::vector<std::string>{name} : std::vector<std::string>{name, "song.mp3"};
        EXPECT_EQ(fake.openedNames, tried);
        if (!direct) {
            // The second try uses its own mode, which the fake records in decimal as "OpenFile
            // 131115". It is also the last call InitMusic makes.
            EXPECT_EQ(fake.calls.back(), "OpenFile " + std::to_string(0x2002B));
        }
        player->ShutdownMusic();
    }
}

// The real module under the disk driver: the show time comes from the samples played while the
// counter stands still, and every call lands in the trail.
TEST_F(MusicClock, RealModuleDrivesTheShowTime)
{
    UseDiskAudio(state.File("out.raw"), 4);
    platform::Module* module = platform::LoadModuleFromPath(GD_FMOD_MODULE_PATH);
    ASSERT_NE(module, nullptr);
    // Replaces the fake that SetUp bound, so the calls below reach the real library.
    ASSERT_TRUE(BindFmodFromModule(module));

    const auto mp3 = EncodeToneMp3(44100, 2, 1.0);
    // Borrowed from the local vector, which stays alive past the shutdown below.
    music_data = mp3.data();
    music_size = static_cast<int32_t>(mp3.size());
    Load("");
    ASSERT_TRUE(player->InitMusic());
    player->StartMusic();
    // The limit keeps a stream that never moves from hanging the test; the check after the loop
    // then fails. One second of sound leaves room to reach 500 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (player->GetTime() < 500 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GE(player->GetTime(), 500);
    player->StopMusic();
    // Must come before the module is freed, since stopping and closing call into it.
    player->ShutdownMusic();
    platform::FreeModule(module);

    std::ifstream in(state.path() + "/glimmerdusk/stubs.txt");
    std::stringstream trail;
    trail << in.rdbuf();
    const std::string text = trail.str();
    // Searching backwards from position 0 can match at the very start alone, so this means the
    // trail begins with these calls.
    EXPECT_EQ(text.rfind("Called: FSOUND_Init(44100, 32, 0) = 1\nCalled: FSOUND_Stream_OpenFile(", 0), 0u) << text.substr(0, 200);
    // 32811 is the mode for data in memory, followed by the length of the encoded data.
    EXPECT_NE(text.find(", 32811, " + std::to_string(mp3.size()) + ") = "), std::string::npos);
    EXPECT_NE(text.find("Called: FSOUND_Stream_SetPan(0, -1) = 1\n"), std::string::npos);
    EXPECT_NE(text.find("Called: FSOUND_Close()\n"), std::string::npos);
}

} // namespace
