/*
 * Plays MP3s through the module into SDL's disk driver and checks the raw file against libmpg123's
 * own decode, then checks the error codes of calls that must fail. The fixture redirects the audio
 * before a test calls Init. The playing tests then open and play a stream, wait on its clock, and
 * call Close before they read the file.
 */
#include "tests/modules/FmodModuleFixture.h"
#include "tests/modules/Mp3Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

using namespace test_support;
using namespace fmod_api;

namespace {

constexpr int kRate = 44100;
// The two modes differ only in the 0x8000 bit: with it OpenFile is given the MP3 bytes and their
// length, without it a path and a length of 0.
constexpr unsigned kMemoryMode = 0x802B;
constexpr unsigned kNameMode = 0x2B;
constexpr int kDeviceBufferFrames = 1024;

// The sample count rounds down, so an odd last byte is dropped, and a file that cannot be opened
// gives an empty vector.
std::vector<int16_t> ReadPcm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> pcm(bytes.size() / sizeof(int16_t));
    std::copy_n(bytes.data(), pcm.size() * sizeof(int16_t), reinterpret_cast<char*>(pcm.data()));
    return pcm;
}

// The result is an index into interleaved samples, not a frame number; it equals pcm.size() when
// there is nothing but silence.
std::size_t FirstSound(const std::vector<int16_t>& pcm)
{
    return static_cast<std::size_t>(
        std::find_if(pcm.begin(), pcm.end(), [](int16_t s) { return s != 0; }) - pcm.begin());
}

// Polls instead of sleeping a fixed time; the disk driver is paced, so this stays short.
bool WaitForTime(const FmodExports& fmod, FSOUND_STREAM* stream, int ms)
{
    // The deadline turns a stream whose clock has stopped into a failed test instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fmod.GetTime(stream) < ms) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class FmodModuleTest : public ::testing::Test {
protected:
    // A buffer of 1024 frames is about 23 ms of sound, so with a 4 ms delay the file fills up to
    // about six times faster than real time.
    void SetUp() override { UseDiskAudio(dir.File("out.raw"), 4); }
    // Runs after a failed ASSERT too, and a second time where the test has already closed. The
    // folder goes later, when the fixture is destroyed.
    void TearDown() override { fmod.Close(); }

    TempDir dir;
    const FmodExports& fmod = LoadFmodModule();
};

TEST_F(FmodModuleTest, MemoryStreamReachesDeviceSampleForSample)
{
    const auto mp3 = EncodeToneMp3(kRate, 2, 0.6);
    const DecodedPcm reference = DecodeMp3(mp3);
    ASSERT_EQ(reference.rate, kRate);
    ASSERT_EQ(reference.channels, 2);
    // Two samples make one stereo frame, and multiplying before dividing keeps the milliseconds:
    // 26460 frames give 600.
    const int lengthMs = static_cast<int>(reference.samples.size() / 2 * 1000 / kRate);

    ASSERT_EQ(fmod.Init(kRate, 32, 0), 1);
    FSOUND_STREAM* stream =
        fmod.OpenFile(reinterpret_cast<const char*>(mp3.data()), kMemoryMode, static_cast<int>(mp3.size()));
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(fmod.SetTime(stream, 0), 1);
    const int channel = fmod.Play(kFreeChannel, stream);
    ASSERT_GE(channel, 0);
    ASSERT_EQ(fmod.SetPan(channel, kPanFull), 1);
    // Past the end of the data the position keeps running at the device's rate.
    ASSERT_TRUE(WaitForTime(fmod, stream, lengthMs + 300));
    // Taken before Stop, so that closingMs covers the whole time in which the device may add
    // silence.
    const auto stopping = std::chrono::steady_clock::now();
    ASSERT_EQ(fmod.Stop(stream), 1);
    const int stoppedAt = fmod.GetTime(stream);
    fmod.Close();
    // Until Close the device goes on writing silence, a buffer every 4 ms, however long this
    // thread was kept from running.
    const auto closingMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stopping).count();
    // One buffer for each 4 ms that passed, plus 4 to spare: a close that took 12 ms allows 7.
    const int64_t slackBuffers = 4 + closingMs / 4;

    const auto played = ReadPcm(dir.File("out.raw"));
    const std::size_t start = FirstSound(played);
    // Silence precedes the stream in the file, and the decode may itself begin with zeros, so both
    // are lined up on their first nonzero sample.
    const std::size_t refStart = FirstSound(reference.samples);
    const std::size_t count = reference.samples.size() - refStart;
    // The three-iterator std::equal below reads count samples from played without a bound of its
    // own, so the length is checked first.
    ASSERT_GE(played.size(), start + count);
    EXPECT_TRUE(std::equal(reference.samples.begin() + refStart, reference.samples.end(),
                           played.begin() + start));

    // The stream entered the device at a buffer boundary. Its position never passes what was
    // handed over from there, and lies within the last buffer handed over (the one still to be
    // heard) when the clock was read.
    const auto streamStart = static_cast<int64_t>(start / 2 - refStart / 2);
    // With the stream starting at frame 10240 and 54340 frames in the file, 44100 frames were
    // handed over, which is 1000 ms.
    const int64_t handedMs = (static_cast<int64_t>(played.size() / 2) - streamStart) * 1000 / kRate;
    EXPECT_LE(stoppedAt, handedMs + 1);
    // The extra buffer is the one still to be heard. With a slack of 4 the position may lag by 5 x
    // 1024 frames, about 116 ms.
    EXPECT_GE(stoppedAt, handedMs - (slackBuffers + 1) * kDeviceBufferFrames * 1000 / kRate);
}

TEST_F(FmodModuleTest, ByNameConvertsRateAndChannelsToTheDevice)
{
    // Half the device's rate and one channel, so the module has to convert both before the samples
    // fit the device.
    const auto mp3 = EncodeToneMp3(22050, 1, 0.5);
    const std::string path = dir.File("mono.mp3");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(mp3.data()),
                                                static_cast<std::streamsize>(mp3.size()));

    ASSERT_EQ(fmod.Init(kRate, 32, 0), 1);
    FSOUND_STREAM* stream = fmod.OpenFile(path.c_str(), kNameMode, 0);
    ASSERT_NE(stream, nullptr);
    const int channel = fmod.Play(kFreeChannel, stream);
    ASSERT_GE(channel, 0);
    // 700 ms is well past the 0.5 s tone, so all of it has been handed over before Close.
    ASSERT_TRUE(WaitForTime(fmod, stream, 700));
    fmod.Close();

    const auto played = ReadPcm(dir.File("out.raw"));
    const std::size_t start = FirstSound(played);
    // Walks back over the trailing silence, so last ends one past the last nonzero sample.
    std::size_t last = played.size();
    while (last > start && played[last - 1] == 0)
        --last;
    ASSERT_LT(start, last);
    // Twice the source's rate: about 0.5 s at 44100, both sides alike.
    const double seconds = static_cast<double>(last - start) / 2 / kRate;
    EXPECT_NEAR(seconds, 0.5, 0.06);
    // The first nonzero sample may be a right one; clearing the low bit steps back to the left
    // sample of the same frame, as from 2049 to 2048.
    for (std::size_t i = start & ~std::size_t{1}; i + 1 < last; i += 2)
        ASSERT_EQ(played[i], played[i + 1]) << "frame " << i / 2;
}

TEST_F(FmodModuleTest, InitFailsWithCode3WhenNoDriverOpens)
{
    // Overrides what SetUp chose; the next test's SetUp puts the disk driver back.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(fmod.Init(kRate, 32, 0), 0);
    EXPECT_EQ(fmod.GetError(), kErrInit);
}

// The call is a plain function pointer, so its lambdas cannot capture and get the exports and the
// folder as arguments. Results that are pointers are turned into 1 or 0 to fit the common int.
struct ErrorCase {
    const char* name;
    bool init;
    int (*call)(const FmodExports&, const std::string& dir);
    int result;
    int error;
};

const ErrorCase kErrorCases[] = {
    {"open before init", false,
     [](const FmodExports& f, const std::string&) { return f.OpenFile("x.mp3", kNameMode, 0) != nullptr ? 1 : 0; },
     0, kErrUninitialized},
    {"init twice", true, [](const FmodExports& f, const std::string&) { return int{f.Init(kRate, 32, 0)}; }, 0,
     kErrBusy},
    {"missing file", true,
     [](const FmodExports& f, const std::string& d) {
         return f.OpenFile((d + "/none.mp3").c_str(), kNameMode, 0) != nullptr ? 1 : 0;
     },
     0, kErrFileNotFound},
    {"not an mp3", true,
     [](const FmodExports& f, const std::string&) {
         static const char junk[4096] = "this is no sound at all";
         return f.OpenFile(junk, kMemoryMode, sizeof junk) != nullptr ? 1 : 0;
     },
     0, kErrFileFormat},
    {"memory without length", true,
     [](const FmodExports& f, const std::string&) { return f.OpenFile("abc", kMemoryMode, 0) != nullptr ? 1 : 0; },
     0, kErrInvalidParam},
    {"foreign stream", true,
     [](const FmodExports& f, const std::string&) {
         // A readable address that OpenFile never returned, so the module has to tell its own
         // streams from others.
         int not_a_stream = 0;
         return int{f.Stop(reinterpret_cast<FSOUND_STREAM*>(&not_a_stream))};
     },
     0, kErrInvalidParam},
    {"pan out of range", true, [](const FmodExports& f, const std::string&) { return int{f.SetPan(0, 256)}; }, 0,
     kErrInvalidParam},
    {"play on no channel", true,
     [](const FmodExports& f, const std::string&) { return f.Play(0, nullptr); }, -1, kErrInvalidParam},
};

TEST_F(FmodModuleTest, FailuresAnswerTheirCodes)
{
    for (const ErrorCase& c : kErrorCases) {
        SCOPED_TRACE(c.name);
        // The first row needs the module uninitialised, so Init cannot be called for every case.
        if (c.init) {
            ASSERT_EQ(fmod.Init(kRate, 32, 0), 1);
        }
        EXPECT_EQ(c.call(fmod, dir.path()), c.result);
        EXPECT_EQ(fmod.GetError(), c.error);
        // Each case must start from a closed module: a second Init without this would fail, as the
        // "init twice" row shows.
        fmod.Close();
    }
}

} // namespace
