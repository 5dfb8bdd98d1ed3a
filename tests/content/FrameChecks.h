#pragma once
// What a check of a frame may say: the share of a rectangle's pixels that pass a colour test,
// how sharp a picture is, how much changed between two frames. A Verdict collects what failed.

#include "tests/content/ShowPlayback.h"

#include <string>

namespace show_test {

// Pixels from (x, y), the top left corner, w wide and h high.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

constexpr Rect kWhole{0, 0, 640, 480};

using ColourTest = bool (*)(Rgb);

// The share of the rectangle's pixels, 0 to 1, that pass the test.
double Share(const Frame& frame, Rect rect, ColourTest test);
// The rectangle's mean colour.
Rgb Mean(const Frame& frame, Rect rect);
// The share of the rectangle's pixels that differ from their right neighbour by more than `step`
// in some channel: 0 for a smooth picture, more the sharper its edges.
double Edges(const Frame& frame, Rect rect, int step);
// The share of the rectangle's pixels that differ by more than `tolerance` in some channel.
double Changed(const Frame& a, const Frame& b, Rect rect, int tolerance);
// How many distinct colours the rectangle's pixels that pass the test have: for flat-shaded
// shapes, about the number of faces seen.
int Colours(const Frame& frame, Rect rect, ColourTest test);

// The composition's background, (0.02, 0.01, 0.05), within a step or two.
bool Background(Rgb c);
// Any surface drawn, far brighter than the background.
bool Lit(Rgb c);

class Verdict
{
public:
    // At least (at most) that share of the rectangle's pixels pass the test.
    void AtLeast(const Frame& frame, Rect rect, ColourTest test, double share, const char* what);
    void AtMost(const Frame& frame, Rect rect, ColourTest test, double share, const char* what);
    void That(bool holds, const std::string& what);

    bool Passed() const { return m_failures.empty(); }
    const std::string& Failures() const { return m_failures; }

private:
    std::string m_failures;
};

} // namespace show_test
