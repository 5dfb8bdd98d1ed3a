// Audio module benchmark (not a test).
//
// 1. Decode: the module's decoder against a plain libmpg123 decode of the same soundtrack, both
//    from memory into one reused buffer whose samples are thrown away.
// 2. Show clock: the module plays on SDL's disk driver, whose output goes into a pipe read by this
//    program, so a buffer's hand-over to the device is seen as it happens. The audible position at
//    any moment is all that was handed over but the last buffer, advanced from its hand-over at
//    the sample rate. The clock is read at 60 Hz deadlines, as a paced show reads it; printed are
//    the share of readings that repeat the one before and the error against the audible position:
//    median, 95th percentile and worst.
//
//   audio_bench [--seconds N] [soundtrack.mp3]
//     the soundtrack defaults to the show's own, and to a synthesised tone when the show has not
//     been built.

#include "modules/fmod/Mp3Decoder.h"
#include "tests/modules/FmodModuleFixture.h"
#include "tests/modules/Mp3Fixture.h"

#include <fcntl.h>
#include <mpg123.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace test_support;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRate = 44100;
constexpr int kBytesPerFrame = 4;
constexpr int kBufferFrames = 1024; // the module's device buffer
constexpr std::size_t kChunkFrames = 4096;
constexpr int kDriverDelayMs = kBufferFrames * 1000 / kRate; // about one buffer's play time
double kSeconds = 60.0; // --seconds N shortens a run

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

std::size_t ModuleDecode(const std::vector<unsigned char>& mp3, int& rate)
{
    fmod_module::Mp3Decoder decoder;
    std::size_t frames = 0;
    if (decoder.OpenMemory(mp3.data(), mp3.size()) == 0) {
        std::vector<int16_t> chunk(kChunkFrames * 2);
        while (std::size_t n = decoder.Read(chunk.data(), kChunkFrames))
            frames += n;
    }
    rate = decoder.Rate();
    return frames;
}

// The same decode with nothing of the module: fed from memory, into the same size of buffer.
std::size_t PlainDecode(const std::vector<unsigned char>& mp3)
{
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(h);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_open_feed(h);
    std::vector<unsigned char> chunk(kChunkFrames * kBytesPerFrame);
    std::size_t bytes = 0;
    int channels = 2;
    size_t done = 0;
    int r = mpg123_decode(h, mp3.data(), mp3.size(), chunk.data(), chunk.size(), &done);
    for (;;) {
        if (r == MPG123_NEW_FORMAT) {
            long rate = 0;
            int encoding = 0;
            mpg123_getformat(h, &rate, &channels, &encoding);
        }
        bytes += done;
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT)
            break;
        r = mpg123_decode(h, nullptr, 0, chunk.data(), chunk.size(), &done);
    }
    mpg123_delete(h);
    return bytes / sizeof(int16_t) / static_cast<std::size_t>(channels);
}

void BenchDecode(const std::vector<unsigned char>& mp3)
{
    double moduleMs = 1e300, plainMs = 1e300;
    std::size_t moduleFrames = 0, plainFrames = 0;
    int rate = 0;
    for (int round = 0; round < 5; ++round) {
        auto start = Clock::now();
        moduleFrames = ModuleDecode(mp3, rate);
        moduleMs = std::min(moduleMs, Ms(Clock::now() - start));
        start = Clock::now();
        plainFrames = PlainDecode(mp3);
        plainMs = std::min(plainMs, Ms(Clock::now() - start));
    }
    const double seconds = rate > 0 ? static_cast<double>(moduleFrames) / rate : 0.0;
    std::printf("decode %.1f s soundtrack, best of 5: module %.1f ms (%zu frames), plain libmpg123 "
                "%.1f ms (%zu frames), ratio %.2f\n",
                seconds, moduleMs, moduleFrames, plainMs, plainFrames, moduleMs / plainMs);
}

// The device's side of the pipe: every read, when it came and how many bytes it brought.
struct Arrival {
    Clock::time_point at;
    std::size_t bytes;
};

class PipeReader {
public:
    explicit PipeReader(const std::string& path)
    {
        mkfifo(path.c_str(), 0600);
        // Read and write: the open never waits for a writer, and a reader is there before SDL opens.
        fd_ = open(path.c_str(), O_RDWR);
        thread_ = std::thread([this] { Run(); });
    }
    ~PipeReader() { Stop(); }

    void Stop()
    {
        if (!thread_.joinable())
            return;
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    const std::vector<Arrival>& arrivals() const { return arrivals_; }
    const std::vector<int16_t>& pcm() const { return pcm_; }

private:
    void Run()
    {
        std::vector<char> buffer(1 << 16);
        pollfd p{fd_, POLLIN, 0};
        while (!stop_) {
            if (poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = read(fd_, buffer.data(), buffer.size());
            if (n <= 0)
                continue;
            arrivals_.push_back({Clock::now(), static_cast<std::size_t>(n)});
            const auto* s = reinterpret_cast<const int16_t*>(buffer.data());
            pcm_.insert(pcm_.end(), s, s + n / 2);
        }
    }

    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<Arrival> arrivals_;
    std::vector<int16_t> pcm_;
};

// A device buffer whose hand-over was seen as it happened. The driver writes through a stdio
// buffer, so a write may carry the buffer before it as well; only the last buffer of each write
// comes at its hand-over. Reads close together are one write.
struct HandOver {
    std::size_t block;
    double ms;
};

std::vector<HandOver> SeenHandOvers(const std::vector<Arrival>& arrivals, Clock::time_point zero)
{
    constexpr double kSameWriteMs = 2.0;
    std::vector<HandOver> seen;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        bytes += arrivals[i].bytes;
        const bool more = i + 1 < arrivals.size() && Ms(arrivals[i + 1].at - arrivals[i].at) < kSameWriteMs;
        const std::size_t blocks = bytes / (kBufferFrames * kBytesPerFrame);
        if (!more && blocks > 0)
            seen.push_back({blocks - 1, Ms(arrivals[i].at - zero)});
    }
    return seen;
}

// The device's audible frame at `ms`: all it was handed but the last buffer, advancing from that
// buffer's hand-over at the sample rate. Known exactly within the driver's delay after a hand-over
// that was seen, as no buffer can follow sooner; negative where it is not known.
double AudibleFrame(const std::vector<HandOver>& seen, double ms)
{
    const auto next = std::upper_bound(seen.begin(), seen.end(), ms,
                                       [](double t, const HandOver& h) { return t < h.ms; });
    if (next == seen.begin() || ms - std::prev(next)->ms >= kDriverDelayMs)
        return -1.0;
    return static_cast<double>(std::prev(next)->block * kBufferFrames) + (ms - std::prev(next)->ms) * kRate / 1000.0;
}

std::size_t FirstSoundFrame(const std::vector<int16_t>& pcm)
{
    return static_cast<std::size_t>(std::find_if(pcm.begin(), pcm.end(), [](int16_t s) { return s != 0; }) -
                                    pcm.begin()) / 2;
}

struct Reading {
    double ms; // since the start, at the middle of the call
    int position;
};

double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * values.size()))];
}

int BenchClock(const std::vector<unsigned char>& mp3)
{
    TempDir dir;
    const std::string pipe = dir.File("device.pcm");
    PipeReader device(pipe);
    UseDiskAudio(pipe, kDriverDelayMs);
    const FmodExports& fmod = LoadFmodModule();
    const Clock::time_point zero = Clock::now();
    if (!fmod.Init(kRate, 32, 0)) {
        std::printf("audio init failed: code %d\n", fmod.GetError());
        return 1;
    }
    FSOUND_STREAM* stream = fmod.OpenFile(reinterpret_cast<const char*>(mp3.data()), 0x802B,
                                          static_cast<int>(mp3.size()));
    fmod.SetTime(stream, 0);
    fmod.SetPan(fmod.Play(-1, stream), -1);

    std::vector<Reading> readings;
    const Clock::time_point first = Clock::now();
    for (int frame = 0;; ++frame) {
        std::this_thread::sleep_until(first + std::chrono::microseconds(frame * 1000000LL / 60));
        const Clock::time_point before = Clock::now();
        const int position = fmod.GetTime(stream);
        readings.push_back({Ms(before - zero) + Ms(Clock::now() - before) / 2, position});
        if (position >= kSeconds * 1000)
            break;
    }
    fmod.Close();
    device.Stop();

    // The device's silence before Play ends where the stream's own leading silence begins.
    const double start = static_cast<double>(FirstSoundFrame(device.pcm())) -
                         static_cast<double>(FirstSoundFrame(DecodeMp3(mp3).samples));
    const std::vector<HandOver> seen = SeenHandOvers(device.arrivals(), zero);
    std::vector<double> errors;
    int repeats = 0;
    for (std::size_t i = 1; i < readings.size(); ++i) {
        repeats += readings[i].position == readings[i - 1].position;
        const double audible = AudibleFrame(seen, readings[i].ms);
        if (audible - start >= kBufferFrames) // known, and the stream under way
            errors.push_back(std::abs(readings[i].position - (audible - start) * 1000.0 / kRate));
    }
    if (errors.empty()) {
        std::printf("no playback observed\n");
        return 1;
    }
    std::printf("show clock at 60 Hz over %.0f s: %zu readings, %.1f%% repeat the one before; "
                "against the audible position (%zu readings where it is known exactly): "
                "median %.2f ms, 95th percentile %.2f ms, worst %.2f ms\n",
                kSeconds, readings.size(), 100.0 * repeats / (readings.size() - 1), errors.size(),
                Percentile(errors, 0.5), Percentile(errors, 0.95), *std::max_element(errors.begin(), errors.end()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* path = GD_SHOW_MUSIC;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            kSeconds = std::max(1.0, std::atof(argv[++i]));
        else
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
    return BenchClock(mp3);
}
