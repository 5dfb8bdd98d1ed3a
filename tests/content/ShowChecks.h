#pragma once
// The show's frames, checked part by part: each file of checks holds what its part of the show
// must show and its shots. OpeningChecks.cpp: the plasma and the first 3D scenes; EffectChecks.cpp:
// the scene effects and the 2D effects; ClosingChecks.cpp: the halls, the stage, the levels of
// detail and the terrain flight. What several parts look for is here.
#include "tests/content/FrameChecks.h"

#include <span>

namespace show_test {

// Colour tests, on 0-255 channels.
inline bool Warm(Rgb c) { return c.r > c.b + 40; }
inline bool Cool(Rgb c) { return c.b > c.r + 40; }
inline bool Red(Rgb c) { return c.r > c.g + 50 && c.r > c.b + 20; }
inline bool Green(Rgb c) { return c.g > c.r + 25 && c.g > c.b + 10; }
inline bool Cyan(Rgb c) { return c.g > 150 && c.b > 150 && c.r < c.g - 40; }
inline bool Yellow(Rgb c) { return c.r > 170 && c.g > 140 && c.b < 110; }
inline bool Orange(Rgb c) { return c.r > 170 && c.g > 60 && c.g < 160 && c.b < 80; }
inline bool Pink(Rgb c) { return c.r > 150 && c.b > 60 && c.g < c.r - 60; }
inline bool Lilac(Rgb c) { return c.r > 170 && c.b > 170 && c.g < c.r - 20; }
inline bool Tan(Rgb c) { return c.r > 150 && c.g > 130 && c.b > 80 && c.r > c.b + 40; }
inline bool Cream(Rgb c) { return c.r > 220 && c.g > 190 && c.b > 120 && c.b < c.r - 30; }
inline bool Floor(Rgb c) { return c.b > 90 && c.b > c.r + 40 && c.b > c.g + 30; }
inline bool Purple(Rgb c) { return c.b > c.g + 30 && c.r > c.g + 20; }
inline bool White(Rgb c) { return c.r > 235 && c.g > 235 && c.b > 200; }
inline bool NotBackground(Rgb c) { return !Background(c); }
inline bool Bright(Rgb c) { return c.r + c.g + c.b > 300; }

// The show's frame of 640 x 480 in the corners no segment but the full-screen ones reaches.
inline void Corners(const Frame& f, Verdict& v)
{
    v.AtLeast(f, {0, 0, 40, 30}, Background, 0.99, "background in the top left corner");
    v.AtLeast(f, {600, 0, 40, 30}, Background, 0.99, "background in the top right corner");
}

using Check = void (*)(const Frame&, Verdict&);

struct Shot {
    const char* segment;
    const char* what;
    int32_t ms;
    Check check;
};

// Segment x show time: what each segment must show, in show order. The first shot of each
// segment comes early in it, so that what the segment before left on screen is seen there.
std::span<const Shot> OpeningShots();
std::span<const Shot> EffectShots();
std::span<const Shot> ClosingShots();

} // namespace show_test
