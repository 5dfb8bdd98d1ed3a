/*
 * Makes test tones with LAME and decodes MP3 bytes with libmpg123, both wholly in memory, so that
 * playback can be compared with an independent decode. The encoder synthesises its samples,
 * encodes them in one call and flushes the rest. The decoder is fed all its input at once and then
 * drained chunk by chunk.
 */
#include "tests/modules/Mp3Fixture.h"

#include <lame/lame.h>
#include <mpg123.h>

#include <cmath>
#include <stdexcept>

namespace test_support {

std::vector<unsigned char> EncodeToneMp3(int rate, int channels, double seconds, double hz)
{
    const int frames = static_cast<int>(rate * seconds);
    // Always two channels wide, even for a mono request; channels only chooses the output mode
    // below.
    std::vector<short> pcm(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        pcm[2 * i] = static_cast<short>(9000.0 * std::sin(2.0 * M_PI * hz * t));
        pcm[2 * i + 1] = static_cast<short>(9000.0 * std::sin(3.0 * M_PI * hz * t));
    }

    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, 128);
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        throw std::runtime_error("lame_init_params failed");
    }
    // LAME's stated worst case of 1.25 bytes per sample plus 7200, with 16384 more for the flush:
    // 22050 frames get 51146 bytes.
    std::vector<unsigned char> mp3(static_cast<std::size_t>(frames) * 5 / 4 + 7200 + 16384);
    int size = lame_encode_buffer_interleaved(lame, pcm.data(), frames, mp3.data(),
                                              static_cast<int>(mp3.size()));
    // A negative size is a LAME error. It is carried past the flush so that the handle is closed
    // before the throw.
    if (size >= 0) {
        const int tail = lame_encode_flush(lame, mp3.data() + size, static_cast<int>(mp3.size()) - size);
        size = tail < 0 ? tail : size + tail;
    }
    lame_close(lame);
    if (size < 0)
        throw std::runtime_error("lame encoding failed");
    mp3.resize(static_cast<std::size_t>(size));
    return mp3;
}

DecodedPcm DecodeMp3(const std::vector<unsigned char>& mp3)
{
    DecodedPcm out;
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Clears the accepted formats, then allows only signed 16-bit at every rate, because the
    // samples are read as int16_t below.
    mpg123_format_none(h);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_open_feed(h);
    std::vector<unsigned char> chunk(16384);
    size_t done = 0;
    int r = mpg123_decode(h, mp3.data(), mp3.size(), chunk.data(), chunk.size(), &done);
    for (;;) {
        // The format is reported before the samples it describes, often with done at 0, and the
        // insert then adds nothing.
        if (r == MPG123_NEW_FORMAT) {
            long rate = 0;
            int encoding = 0;
            mpg123_getformat(h, &rate, &out.channels, &encoding);
            out.rate = static_cast<int>(rate);
        }
        const auto* s = reinterpret_cast<const int16_t*>(chunk.data());
        out.samples.insert(out.samples.end(), s, s + done / sizeof(int16_t));
        // MPG123_NEED_MORE is the usual end, since no more input follows. An error also ends the
        // loop and keeps the samples so far; if no format was found, rate stays 0.
        if (r == MPG123_NEED_MORE || r == MPG123_DONE || (r != MPG123_OK && r != MPG123_NEW_FORMAT))
            break;
        r = mpg123_decode(h, nullptr, 0, chunk.data(), chunk.size(), &done);
    }
    mpg123_delete(h);
    return out;
}

} // namespace test_support
