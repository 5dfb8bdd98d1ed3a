// Audio module benchmark (not a test): decode speed of a one-minute soundtrack against a plain
// libmpg123 decode, then how far the reported play position lies from the samples handed to the
// device over a minute of playback on the disk driver.
//
//   audio_bench [--fast] [--seconds N] [soundtrack.mp3]
//     --fast paces the disk driver at about 10x real time; the soundtrack defaults to the show's
//     own, and to a synthesised tone when the show has not been built.

#include "modules/fmod/Mp3Decoder.h"
#include "tests/modules/FmodModuleFixture.h"
#include "tests/modules/Mp3Fixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

using namespace test_support;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRate = 44100;
double kSeconds = 60.0; // --seconds N shortens a run
constexpr int kBytesPerFrame = 4;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BenchDecode(const std::vector<unsigned char>& mp3)
{
    auto start = Clock::now();
    const DecodedPcm baseline = DecodeMp3(mp3);
    const double baselineMs = Since(start);

    start = Clock::now();
    fmod_module::Mp3Decoder decoder;
    std::size_t frames = 0;
    if (decoder.OpenMemory(mp3.data(), mp3.size()) == 0) {
        std::vector<int16_t> chunk(4096 * 2);
        while (std::size_t n = decoder.Read(chunk.data(), 4096))
            frames += n;
    }
    const double moduleMs = Since(start);

    const double seconds = decoder.Rate() > 0 ? static_cast<double>(frames) / decoder.Rate() : 0.0;
    std::printf("decode %.1f s soundtrack: module %.1f ms (%.0fx real time, %zu frames), "
                "plain libmpg123 %.1f ms (%zu frames), ratio %.2f\n",
                seconds, moduleMs, seconds * 1000.0 / moduleMs, frames, baselineMs,
                baseline.samples.size() / 2, moduleMs / baselineMs);
}

struct Sample {
    int64_t fileBytes;
    int position;
};

std::size_t FirstSoundFrame(const std::vector<int16_t>& pcm)
{
    std::size_t i = 0;
    while (i < pcm.size() && pcm[i] == 0)
        ++i;
    return i / 2;
}

std::size_t FirstSoundFrame(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<int16_t> buffer(8192);
    std::size_t frame = 0;
    while (in.read(reinterpret_cast<char*>(buffer.data()), buffer.size() * 2) || in.gcount() > 0) {
        const std::size_t n = static_cast<std::size_t>(in.gcount()) / 2;
        for (std::size_t i = 0; i < n; ++i)
            if (buffer[i] != 0)
                return frame + i / 2;
        frame += n / 2;
    }
    return frame;
}

int BenchPosition(const std::vector<unsigned char>& mp3, bool fast)
{
    TempDir dir;
    const std::string out = dir.File("out.raw");
    // The default delay is one buffer's play time: real-time pacing.
    UseDiskAudio(out, fast ? 2 : 1024 * 1000 / kRate);
    const FmodExports& fmod = LoadFmodModule();
    if (!fmod.Init(kRate, 32, 0)) {
        std::printf("audio init failed: code %d\n", fmod.GetError());
        return 1;
    }
    FSOUND_STREAM* stream = fmod.OpenFile(reinterpret_cast<const char*>(mp3.data()), 0x802B,
                                          static_cast<int>(mp3.size()));
    fmod.SetTime(stream, 0);
    fmod.SetPan(fmod.Play(-1, stream), -1);

    std::vector<Sample> samples;
    while (fmod.GetTime(stream) < kSeconds * 1000) {
        struct stat info {};
        stat(out.c_str(), &info);
        samples.push_back({static_cast<int64_t>(info.st_size), fmod.GetTime(stream)});
        std::this_thread::sleep_for(std::chrono::milliseconds(fast ? 1 : 5));
    }
    fmod.Close();

    // The device's silence before Play ends where the stream's own leading silence begins.
    const auto start = static_cast<int64_t>(FirstSoundFrame(out)) -
                       static_cast<int64_t>(FirstSoundFrame(DecodeMp3(mp3).samples));
    // The driver writes its file through a stdio buffer, so only a reading taken just after the
    // file grew sees every frame handed over; the readings in between lag behind the device.
    std::vector<double> offsets;
    int64_t previousBytes = -1;
    for (const Sample& s : samples) {
        const bool grew = s.fileBytes != previousBytes;
        previousBytes = s.fileBytes;
        const int64_t handed = s.fileBytes / kBytesPerFrame - start;
        if (grew && handed > 0)
            offsets.push_back(static_cast<double>(handed) * 1000.0 / kRate - s.position);
    }
    if (offsets.empty()) {
        std::printf("no playback observed\n");
        return 1;
    }
    std::sort(offsets.begin(), offsets.end());
    const double median = offsets[offsets.size() / 2];
    const double worst = std::max(std::abs(offsets.front()), std::abs(offsets.back()));
    const double buffer = 1024.0 * 1000.0 / kRate;
    // The file holds every frame handed over; the position leaves out the buffer still to be
    // heard, so one device buffer is the expected offset.
    std::printf("samples in the device file minus reported position over %.0f s (%zu readings): "
                "median %.1f ms, worst %.1f ms; one device buffer is %.1f ms (median/buffer %.2f)\n",
                kSeconds, offsets.size(), median, worst, buffer, median / buffer);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool fast = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fast") == 0)
            fast = true;
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            kSeconds = std::max(1.0, std::atof(argv[++i]));
    }
    const char* path = GD_SHOW_MUSIC;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            ++i;
        else if (argv[i][0] != '-')
            path = argv[i];
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> mp3((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (mp3.empty()) {
        std::printf("no soundtrack at %s: a synthesised tone instead\n", path);
        mp3 = EncodeToneMp3(kRate, 2, kSeconds);
    } else {
        std::printf("soundtrack %s (%zu bytes)\n", path, mp3.size());
    }
    BenchDecode(mp3);
    return BenchPosition(mp3, fast);
}
