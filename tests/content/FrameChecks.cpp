/*
 * Measures frames by counting pixels and turns the results into pass or fail lines. Share, Edges
 * and Changed each hand ShareOf a per-pixel test; it clips the rectangle, walks it and divides the
 * passes by the clipped area. A Verdict compares such shares with limits and appends a line of
 * text per failure, so one check reports all its failures together and has passed while that text
 * is empty.
 */
#include "tests/content/FrameChecks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace show_test {

namespace {

// The part of the rectangle inside the frame.
Rect Clip(const Frame& frame, Rect r)
{
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, frame.width), y1 = std::min(r.y + r.h, frame.height);
    // Parts outside are cut off: {-10, 0, 30, 20} becomes {0, 0, 20, 20}. A rectangle wholly
    // outside gets size 0, not a negative one.
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

int Difference(Rgb a, Rgb b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

template <class Count>
double ShareOf(const Frame& frame, Rect rect, Count count)
{
    const Rect r = Clip(frame, rect);
    // Avoids 0/0. An empty rectangle therefore meets every AtMost limit but fails any AtLeast
    // above 0.
    if (r.w == 0 || r.h == 0)
        return 0.0;
    long passed = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            passed += count(x, y) ? 1 : 0;
    return double(passed) / (double(r.w) * double(r.h));
}

std::string Describe(const char* what, Rect r, const char* relation, double share, double measured)
{
    char text[256];
    std::snprintf(text, sizeof text, "%s: %s %.3f of %dx%d+%d+%d, measured %.3f\n", what, relation, share, r.w, r.h,
                  r.x, r.y, measured);
    return text;
}

} // namespace

double Share(const Frame& frame, Rect rect, ColourTest test)
{
    return ShareOf(frame, rect, [&](int x, int y) { return test(frame.at(x, y)); });
}

Rgb Mean(const Frame& frame, Rect rect)
{
    const Rect r = Clip(frame, rect);
    long sum[3] = {};
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const Rgb c = frame.at(x, y);
            sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
        }
    // At least 1, so an empty rectangle gives black instead of a division by zero.
    const long n = std::max(long(r.w) * r.h, 1L);
    return {int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)};
}

double Edges(const Frame& frame, Rect rect, int step)
{
    Rect r = Clip(frame, rect);
    // The frame's last column has no right neighbour, so kWhole is measured over 639 columns. A
    // width of -1 here is clipped to 0 in ShareOf.
    r.w = std::min(r.w, frame.width - 1 - r.x);
    return ShareOf(frame, r, [&](int x, int y) { return Difference(frame.at(x, y), frame.at(x + 1, y)) > step; });
}

double Changed(const Frame& a, const Frame& b, Rect rect, int tolerance)
{
    // Must come first: the rectangle is clipped to `a` alone, so a smaller `b` would be read out
    // of range.
    if (a.width != b.width || a.height != b.height)
        return 1.0;
    return ShareOf(a, rect, [&](int x, int y) { return Difference(a.at(x, y), b.at(x, y)) > tolerance; });
}

int Colours(const Frame& frame, Rect rect, ColourTest test)
{
    const Rect r = Clip(frame, rect);
    std::vector<int> seen;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const Rgb c = frame.at(x, y);
            if (test(c))
                seen.push_back(c.r << 16 | c.g << 8 | c.b);
        }
    // unique drops only adjacent repeats, hence the sort.
    std::sort(seen.begin(), seen.end());
    return int(std::unique(seen.begin(), seen.end()) - seen.begin());
}

bool Background(Rgb c)
{
    return Difference(c, {5, 3, 13}) <= 3;
}

bool Lit(Rgb c)
{
    // Background pixels sum to 30 at most, so none is Lit; a dim {20, 20, 20} is neither.
    return c.r + c.g + c.b > 90;
}

void Verdict::AtLeast(const Frame& frame, Rect rect, ColourTest test, double share, const char* what)
{
    const double measured = Share(frame, rect, test);
    if (!(measured >= share))
        m_failures += Describe(what, rect, "at least", share, measured);
}

void Verdict::AtMost(const Frame& frame, Rect rect, ColourTest test, double share, const char* what)
{
    const double measured = Share(frame, rect, test);
    if (!(measured <= share))
        m_failures += Describe(what, rect, "at most", share, measured);
}

void Verdict::That(bool holds, const std::string& what)
{
    if (!holds)
        m_failures += what + "\n";
}

} // namespace show_test
