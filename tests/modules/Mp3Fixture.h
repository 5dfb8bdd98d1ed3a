#pragma once

#include <cstdint>
#include <vector>

namespace test_support {

// A short MP3 made at run time: a tone of `hz` on the left and 1.5 x `hz` on the right (mono
// takes the left). Constant bit rate, no tag frame.
std::vector<unsigned char> EncodeToneMp3(int rate, int channels, double seconds, double hz = 440.0);

// libmpg123's own decode of MP3 bytes to interleaved signed 16-bit samples, for comparison.
struct DecodedPcm {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;
};
DecodedPcm DecodeMp3(const std::vector<unsigned char>& mp3);

} // namespace test_support
