// The checks of the show's opening: the plasma under its blur, the boxes' scene with the banner
// and the tube, the morph scene and the mirror.
#include "tests/content/ShowChecks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace show_test {
namespace {

// On the plasma's line from (13, 26, 115) to (255, 166, 26), which a blur of it keeps to.
bool PlasmaColour(Rgb c)
{
    const double t = (c.r - 13) / 242.0;
    return t > -0.05 && t < 1.05 && std::abs(c.g - (26 + 140 * t)) < 14 && std::abs(c.b - (115 - 89 * t)) < 14;
}

// The plasma fills the frame with its two colours and the blends between them, which a blur of it
// keeps to.
void Plasma(const Frame& f, Verdict& v)
{
    v.AtLeast(f, kWhole, PlasmaColour, 0.98, "the plasma's colours over the whole frame");
    v.AtLeast(f, kWhole, [](Rgb c) { return PlasmaColour(c) && c.r < 80; }, 0.08, "its blue");
    v.AtLeast(f, kWhole, [](Rgb c) { return PlasmaColour(c) && c.r > 190; }, 0.08, "its orange");
}

// Outside the blur's windows the plasma's bands change from pixel to pixel (about an eighth of
// its pixels by more than 2 from their right neighbours); under the blur at its full radius they
// hardly do.
void SharpPlasma(const Frame& f, Verdict& v)
{
    Plasma(f, v);
    const double edges = Edges(f, kWhole, 2);
    v.That(edges > 0.08, "the plasma sharp, not blurred: edges at " + std::to_string(edges));
}

void BlurredPlasma(const Frame& f, Verdict& v)
{
    Plasma(f, v);
    const double edges = Edges(f, kWhole, 2);
    v.That(edges < 0.05, "the plasma blurred: edges at " + std::to_string(edges));
}

// The 3D scene: a turning textured box in the middle, a red box at the left, a green one at the
// right, with the banner above and the tube below.
void Boxes(const Frame& f, Verdict& v)
{
    Corners(f, v);
    v.AtLeast(f, {290, 230, 50, 50}, Lit, 0.95, "the turning box in the middle");
    v.AtLeast(f, {290, 230, 50, 50}, Warm, 0.1, "its warm tiles");
    v.AtLeast(f, {290, 230, 50, 50}, Cool, 0.1, "its cool tiles");
    v.AtLeast(f, {60, 235, 80, 70}, Red, 0.2, "the red box at the left");
    v.AtLeast(f, {435, 255, 90, 60}, Green, 0.08, "the green box at the right");
}

// The banner of two Bezier patches: lit and tiled along its waves, the background above and below.
void Banner(const Frame& f, Verdict& v)
{
    for (const int x : {200, 280, 400})
        v.AtLeast(f, {x, 98, 30, 20}, NotBackground, 0.95, "the banner");
    v.AtLeast(f, {200, 98, 230, 20}, Orange, 0.08, "its golden tiles");
    v.AtLeast(f, {200, 98, 230, 20}, [](Rgb c) { return c.g > c.r + 10; }, 0.08, "its green tiles");
    v.AtLeast(f, {150, 30, 340, 30}, Background, 0.99, "the background above it");
    v.AtLeast(f, {150, 155, 340, 15}, Background, 0.9, "the background below it");
    // One picture across both patches: no column of its middle is the orange of the picture's
    // frame from top to bottom, as where a repeated picture's frame ran down the seam.
    int band = 0;
    for (int x = 200; x < 440; ++x) {
        int framed = 0;
        for (int y = 98; y < 118; ++y) {
            const Rgb c = f.at(x, y);
            framed += c.r > 200 && c.g * 10 > c.r * 4 && c.b < 60;
        }
        band += framed >= 18;
    }
    v.That(band <= 2, "no band of the frame's orange down the banner's middle: " + std::to_string(band) + " columns");
}

// The skinned tube's middle row in a column of the lower part: the middle of the longest run of
// bluish lit pixels there, when the run is as thick as the tube (scattered blue, as a sphere's
// bands give, is no tube); -1 when there is none.
int TubeRow(const Frame& f, int x)
{
    int best = 0, bestEnd = 0, run = 0;
    for (int y = 300; y < f.height; ++y) {
        const Rgb c = f.at(x, y);
        run = c.r + c.g + c.b > 150 && c.b > c.r + 40 ? run + 1 : 0;
        if (run > best)
            best = run, bestEnd = y;
    }
    return best >= 8 ? bestEnd - best / 2 : -1;
}

// The tube's tip (at the right) well above, or well below, its held left part.
void Tube(const Frame& f, Verdict& v, int bend)
{
    Corners(f, v);
    const int left = TubeRow(f, 160), tip = TubeRow(f, 456);
    char text[96];
    std::snprintf(text, sizeof text, "the tube's tip bent %s: left at row %d, tip at row %d", bend < 0 ? "up" : "down",
                  left, tip);
    v.That(left > 0 && tip > 0 && (tip - left) * bend > 30, text);
}

void TubeUp(const Frame& f, Verdict& v) { Tube(f, v, -1); }
void TubeDown(const Frame& f, Verdict& v) { Tube(f, v, 1); }

// The morph scene: the blob at the left, the arm on its grey base at the right.
void MorphScene(const Frame& f, Verdict& v)
{
    Corners(f, v);
    v.AtLeast(f, {160, 230, 40, 40}, Lit, 0.95, "the blob's middle");
    v.AtLeast(f, {400, 325, 30, 25}, [](Rgb c) { return Lit(c) && std::abs(c.r - c.b) < 20; }, 0.8,
              "the arm's grey base");
    v.AtMost(f, {0, 380, 640, 100}, NotBackground, 0.01, "nothing below the blob and the arm");
}

// Where the star's right and top spikes reach out and the sphere does not.
constexpr Rect kRightSpike{255, 240, 20, 16}, kTopSpike{172, 150, 16, 20};

void Star(const Frame& f, Verdict& v)
{
    MorphScene(f, v);
    v.AtLeast(f, kRightSpike, Lit, 0.9, "the star's right spike");
    v.AtLeast(f, kTopSpike, Lit, 0.9, "its top spike");
    v.AtLeast(f, {228, 180, 16, 16}, Background, 0.9, "the background between its spikes");
}

void Sphere(const Frame& f, Verdict& v)
{
    MorphScene(f, v);
    v.AtLeast(f, {125, 240, 110, 16}, Lit, 0.95, "the sphere across");
    v.AtLeast(f, kRightSpike, Background, 0.95, "the background where the star's right spike was");
    v.AtLeast(f, kTopSpike, Background, 0.95, "the background where its top spike was");
}

// The orange crystal over a blue floor that mirrors it, a studded panel behind.
void Mirror(const Frame& f, Verdict& v)
{
    Corners(f, v);
    v.AtLeast(f, {280, 200, 35, 35}, Orange, 0.5, "the crystal");
    v.AtLeast(f, {20, 340, 180, 120}, Floor, 0.95, "the floor at the left");
    v.AtLeast(f, {440, 340, 180, 120}, Floor, 0.95, "the floor at the right");
    v.AtLeast(f, {288, 432, 28, 24}, [](Rgb c) { return c.r > c.b + 10; }, 0.3, "the crystal's image in the floor");
    v.AtLeast(f, {130, 100, 120, 150}, Tan, 0.4, "the panel");
    v.That(Edges(f, {130, 100, 120, 150}, 30) > 0.05, "the panel's studs");
    // The floor's far edge is the horizon, level on both sides of the panel: no side edge of the
    // floor slants up to it.
    int top[4] = {-1, -1, -1, -1};
    const int columns[4] = {5, 45, 595, 635};
    for (int k = 0; k < 4; ++k)
        for (int y = 0; y < f.height && top[k] < 0; ++y)
            if (Floor(f.at(columns[k], y)))
                top[k] = y;
    const auto [low, high] = std::minmax_element(top, top + 4);
    v.That(*low > 0 && *high - *low <= 2, "a level horizon: the floor begins at rows " + std::to_string(top[0]) + ", " +
                                              std::to_string(top[1]) + ", " + std::to_string(top[2]) + " and " +
                                              std::to_string(top[3]));
}

const Shot kShots[] = {
    {"plasma", "plasma", 0, Plasma},
    {"plasma", "sharp plasma", 3000, SharpPlasma},
    {"plasma", "sharp plasma", 5500, SharpPlasma},
    {"plasma", "blurred plasma", 7500, BlurredPlasma},
    {"plasma", "blurred plasma", 9000, BlurredPlasma},
    {"plasma", "sharp plasma", 12500, SharpPlasma},
    {"plasma", "plasma", 18500, Plasma},
    {"plasma", "blurred plasma", 20000, BlurredPlasma},
    {"plasma", "sharp plasma", 27000, SharpPlasma},
    {"scene", "boxes", 30500, Boxes},
    {"scene", "banner", 31500, Banner},
    {"scene", "tube bent up", 31500, TubeUp},
    {"scene", "tube bent down", 33000, TubeDown},
    {"morph", "blob and arm", 40500, MorphScene},
    {"morph", "star", 42500, Star},
    {"morph", "sphere", 44800, Sphere},
    {"mirror", "mirror", 48500, Mirror},
    {"mirror", "mirror", 52000, Mirror},
};

} // namespace

std::span<const Shot> OpeningShots() { return kShots; }

} // namespace show_test
