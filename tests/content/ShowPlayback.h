#pragma once
// The show embedded in this program, played through the player's own code in an offscreen OpenGL
// context on a clock of fixed steps instead of the music's, so that a frame at a given show time
// has the same pixels on every run, however busy the machine is.

#include <cstdint>
#include <string>
#include <vector>

namespace show_test {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// One frame, read back before it was presented: RGB bytes, rows from the top.
struct Frame {
    int32_t ms = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    // x from the left, y from the top; both must lie inside the frame.
    Rgb at(int x, int y) const
    {
        const uint8_t* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
};

// Plays the show from its start, drawing a frame every 1/fps seconds as a playback would (effects
// that build on earlier frames see them) and one at each wanted time, and keeps the wanted ones,
// in time order. False, with `error` set, when the show cannot start or a time lies outside it.
bool PlayShow(std::vector<int32_t> wanted_ms, int fps, std::vector<Frame>& frames, std::string& error);

// The frame as a PNG file; false when it cannot be written.
bool WritePng(const Frame& frame, const std::string& path);

} // namespace show_test
