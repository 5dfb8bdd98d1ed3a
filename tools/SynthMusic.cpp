// Synthesises the show's soundtrack and encodes it to MP3: a dusky piece in A minor at 120 beats
// per minute (pad, bass, arpeggio, drums), faded in and out to fill exactly the given length.
//   synth_music <music.mp3> <seconds>
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kBeat = 0.5; // seconds at 120 beats per minute
constexpr double kPi = 3.14159265358979323846;

double Frequency(int midi)
{
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// One bar per chord: Am, F, C, G.
constexpr int kChords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
constexpr int kBass[4] = {45, 41, 48, 43};

struct Noise {
    std::uint32_t state = 1;
    double next() { return ((state = state * 214013u + 2531011u) >> 16 & 0x7FFF) / 16383.5 - 1.0; }
};

double Saw(double phase)
{
    return 2.0 * (phase - std::floor(phase + 0.5));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <music.mp3> <seconds>\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[2]);
    if (!(seconds > 1.0)) {
        std::fprintf(stderr, "%s: the length must be more than a second\n", argv[0]);
        return 2;
    }
    const std::size_t frames = static_cast<std::size_t>(seconds * kRate);
    std::vector<short> pcm(frames * 2);
    Noise noise;
    double pad_low = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double beats = t / kBeat;
        const int bar = static_cast<int>(beats / 4) % 4;
        const double in_beat = beats - std::floor(beats);
        // Pad: three detuned saws per chord note, softened by a one-pole low pass.
        double pad = 0;
        for (int note : kChords[bar])
            for (double detune : {-0.004, 0.0, 0.005})
                pad += Saw(t * Frequency(note) * (1 + detune));
        pad_low += 0.06 * (pad / 9.0 - pad_low);
        // Bass on every eighth, a plucked sine.
        const double eighth = beats * 2 - std::floor(beats * 2);
        const double bass = std::sin(2 * kPi * Frequency(kBass[bar]) * t) * std::exp(-eighth * 4.0);
        // Arpeggio in sixteenths over the chord, an octave up.
        const int step = static_cast<int>(beats * 4) % 3;
        const double sixteenth = beats * 4 - std::floor(beats * 4);
        const double arp_f = Frequency(kChords[bar][step] + 12);
        const double arp = (std::sin(2 * kPi * arp_f * t) + 0.3 * std::sin(4 * kPi * arp_f * t)) *
                           std::exp(-sixteenth * 6.0);
        // Kick on the beat (a falling sine), hi-hat of noise on the off-beat.
        const double kick_t = in_beat * kBeat;
        const double kick = std::sin(2 * kPi * (50 * kick_t + 60 * (1 - std::exp(-kick_t * 30)) / 30)) *
                            std::exp(-kick_t * 9.0);
        const double off = in_beat >= 0.5 ? (in_beat - 0.5) * kBeat : 1.0;
        const double hat = noise.next() * std::exp(-off * 60.0);
        const double fade = std::min({1.0, t / 2.0, (seconds - t) / 3.0});
        const double left = fade * (0.30 * pad_low + 0.28 * bass + 0.12 * arp + 0.35 * kick + 0.05 * hat);
        const double right = fade * (0.30 * pad_low + 0.28 * bass + 0.09 * arp + 0.35 * kick + 0.07 * hat);
        pcm[2 * i] = static_cast<short>(std::lround(std::clamp(left, -1.0, 1.0) * 30000));
        pcm[2 * i + 1] = static_cast<short>(std::lround(std::clamp(right, -1.0, 1.0) * 30000));
    }

    lame_global_flags* lame = lame_init();
    if (!lame)
        return 1;
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, 2);
    lame_set_brate(lame, 160);
    lame_set_quality(lame, 2);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return 1;
    }
    std::vector<unsigned char> mp3(frames * 5 / 4 + 7200 + 16384);
    int size = lame_encode_buffer_interleaved(lame, pcm.data(), static_cast<int>(frames), mp3.data(),
                                              static_cast<int>(mp3.size()));
    const int tail = size >= 0 ? lame_encode_flush(lame, mp3.data() + size, static_cast<int>(mp3.size()) - size) : -1;
    lame_close(lame);
    if (size < 0 || tail < 0) {
        std::fprintf(stderr, "%s: encoding failed\n", argv[0]);
        return 1;
    }
    size += tail;
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    const bool written = std::fwrite(mp3.data(), 1, size, f) == static_cast<std::size_t>(size);
    if (std::fclose(f) != 0 || !written) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
