// The show's pictures, checked on frames played offscreen at exact show times (30 frames a
// second, as a playback would draw them). Each segment's check names what that segment must show:
// its own shapes and colours, with the previous segment's content gone. Every check is also run on
// the frames of every other segment, where it must fail, so a late or wrong frame cannot pass.
// The frames are written to GD_FRAME_FOLDER for a person to look at.
#include "tests/content/FrameChecks.h"
#include "tests/content/ShowPlayback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace show_test {
namespace {

constexpr int kFps = 30;

// Colour tests, on 0-255 channels.
bool Warm(Rgb c) { return c.r > c.b + 40; }
bool Cool(Rgb c) { return c.b > c.r + 40; }
bool Red(Rgb c) { return c.r > c.g + 50 && c.r > c.b + 20; }
bool Green(Rgb c) { return c.g > c.r + 25 && c.g > c.b + 10; }
bool Cyan(Rgb c) { return c.g > 150 && c.b > 150 && c.r < c.g - 40; }
bool Yellow(Rgb c) { return c.r > 170 && c.g > 140 && c.b < 110; }
bool Orange(Rgb c) { return c.r > 170 && c.g > 60 && c.g < 160 && c.b < 80; }
bool Pink(Rgb c) { return c.r > 150 && c.b > 60 && c.g < c.r - 60; }
bool Lilac(Rgb c) { return c.r > 170 && c.b > 170 && c.g < c.r - 20; }
bool Tan(Rgb c) { return c.r > 150 && c.g > 130 && c.b > 80 && c.r > c.b + 40; }
bool Cream(Rgb c) { return c.r > 220 && c.g > 190 && c.b > 120 && c.b < c.r - 30; }
bool Floor(Rgb c) { return c.b > 90 && c.b > c.r + 40 && c.b > c.g + 30; }
bool Purple(Rgb c) { return c.b > c.g + 30 && c.r > c.g + 20; }
bool White(Rgb c) { return c.r > 235 && c.g > 235 && c.b > 200; }
bool NotBackground(Rgb c) { return !Background(c); }
bool Bright(Rgb c) { return c.r + c.g + c.b > 300; }

// On the plasma's line from (13, 26, 115) to (255, 166, 26), which a blur of it keeps to.
bool PlasmaColour(Rgb c)
{
    const double t = (c.r - 13) / 242.0;
    return t > -0.05 && t < 1.05 && std::abs(c.g - (26 + 140 * t)) < 14 && std::abs(c.b - (115 - 89 * t)) < 14;
}

// The show's frame of 640 x 480 in the corners no segment but the full-screen ones reaches.
void Corners(const Frame& f, Verdict& v)
{
    v.AtLeast(f, {0, 0, 40, 30}, Background, 0.99, "background in the top left corner");
    v.AtLeast(f, {600, 0, 40, 30}, Background, 0.99, "background in the top right corner");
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

// The skinned tube's mean row in a column of the lower part, from its bluish lit pixels.
int TubeRow(const Frame& f, int x)
{
    long sum = 0, n = 0;
    for (int y = 300; y < f.height; ++y) {
        const Rgb c = f.at(x, y);
        if (c.r + c.g + c.b > 150 && c.b > c.r + 40)
            sum += y, ++n;
    }
    return n ? int(sum / n) : -1;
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

// The scene effects, each alone in the middle of the frame.
void Effect(const Frame& f, Verdict& v)
{
    Corners(f, v);
    v.AtLeast(f, {0, 460, 640, 20}, Background, 0.99, "the background along the bottom");
    v.AtLeast(f, {0, 0, 110, 480}, Background, 0.99, "the background along the left");
    v.AtLeast(f, {530, 0, 110, 480}, Background, 0.99, "the background along the right");
}

// Quads that wear the glow picture fade out to their rims: next to no pixel differs from its
// neighbour by much, where flat quads show their hard edges.
void Glows(const Frame& f, Verdict& v, Rect where)
{
    const double hard = Edges(f, where, 60);
    v.That(hard < 0.01, "soft glows, not flat squares: hard edges at " + std::to_string(hard));
}

void Flares(const Frame& f, Verdict& v)
{
    Effect(f, v);
    Glows(f, v, {160, 60, 320, 360});
    v.AtLeast(f, {270, 200, 100, 160}, Bright, 0.2, "the rising flares");
    v.AtMost(f, kWhole, [](Rgb c) { return Lit(c) && c.b > c.r; }, 0.001, "nothing bluish");
    v.AtMost(f, {0, 0, 220, 480}, NotBackground, 0.01, "nothing at the left");
    v.AtMost(f, {420, 0, 220, 480}, NotBackground, 0.01, "nothing at the right");
}

void Billboards(const Frame& f, Verdict& v)
{
    Effect(f, v);
    v.AtLeast(f, {220, 140, 200, 200}, Cyan, 0.12, "the billboards around the sphere");
    v.AtMost(f, kWhole, [](Rgb c) { return Lit(c) && c.r > std::min(c.g, c.b) - 20 && !White(c); }, 0.01,
             "no other colour than their cyan glows");
    Glows(f, v, {160, 60, 320, 360});
}

void Metaballs(const Frame& f, Verdict& v)
{
    Effect(f, v);
    v.AtLeast(f, {295, 200, 40, 25}, Pink, 0.8, "the metaballs in the middle");
    v.AtMost(f, kWhole, Pink, 0.1, "nothing pink beyond them");
}

// Three comets fly in with their trails behind them from the slot's first frame on.
void Trail(const Frame& f, Verdict& v)
{
    Effect(f, v);
    v.That(Share(f, kWhole, Yellow) * 640 * 480 > 300, "the comets and their trails");
    v.AtLeast(f, kWhole, Lit, 0.01, "the trails across the frame");
    v.AtMost(f, kWhole, [](Rgb c) { return Lit(c) && c.r * 10 < c.b * 13 && (c.r < 200 || c.g < 200); }, 0.002,
             "no other colour than their warm light and white cores");
}

// The curve field as it starts to grow, the comets and their trails gone with their slot: no
// streak reaching back from where they went.
void CurvesBegin(const Frame& f, Verdict& v)
{
    Effect(f, v);
    v.AtLeast(f, {140, 100, 360, 280}, Green, 0.005, "the curve field starting");
    v.AtMost(f, kWhole, [](Rgb c) { return Lit(c) && c.r > c.b + 60; }, 0.0002, "no yellow streak of the trail");
}

void Curves(const Frame& f, Verdict& v)
{
    Effect(f, v);
    for (const Rect quarter : {Rect{140, 100, 180, 140}, Rect{320, 100, 180, 140}, Rect{140, 240, 180, 140},
                               Rect{320, 240, 180, 140}})
        v.AtLeast(f, quarter, Green, 0.015, "the curve field");
    v.AtMost(f, kWhole, Yellow, 0.0005, "no yellow");
}

void CurveMorph(const Frame& f, Verdict& v)
{
    Effect(f, v);
    v.That(Share(f, kWhole, Lilac) * 640 * 480 > 800, "the morphing curve");
    v.AtMost(f, kWhole, [](Rgb c) { return Lit(c) && !Lilac(c); }, 0.003, "no other colour");
}

// The relief's terraces, each its own colour, from its picture.
void Relief(const Frame& f, Verdict& v)
{
    Effect(f, v);
    const Rect relief{160, 200, 320, 200};
    v.AtLeast(f, relief, Green, 0.1, "the relief's green terraces");
    v.AtLeast(f, relief, Yellow, 0.05, "its yellow ones");
    v.AtLeast(f, relief, Red, 0.04, "its red ones");
    v.AtMost(f, {0, 0, 640, 120}, NotBackground, 0.01, "nothing above it");
}

// The spikes stand out from the sphere along its normals, glowing beyond its rim on every side.
void Spikes(const Frame& f, Verdict& v)
{
    Effect(f, v);
    v.AtLeast(f, {300, 220, 40, 40}, [](Rgb c) { return c.b > c.r + 30 && Lit(c); }, 0.8, "the spiky sphere");
    for (const Rect beyond : {Rect{280, 122, 80, 20}, Rect{280, 338, 80, 20}, Rect{202, 200, 20, 80}, Rect{418, 200, 20, 80}})
        v.AtLeast(f, beyond, Lit, 0.04, "spikes beyond the sphere's rim");
    v.AtMost(f, kWhole, Green, 0.001, "nothing green");
}

// The 2D effects, over the whole layout.
// Every colour of RotoSphere's rings picture has red + green + blue of about 390 and one channel
// far from the others. A darker pixel on the sphere is the picture's border bled in along the
// meridian where its edges meet; a pale one, all channels high, a band lightening the equator,
// which looks like inner faces where it runs along the rim.
bool SeamDark(Rgb c) { return !Background(c) && c.r + c.g + c.b < 360; }
bool Pale(Rgb c)
{
    const int low = std::min({c.r, c.g, c.b}), high = std::max({c.r, c.g, c.b});
    return low > 110 && high - low < 150;
}

void RotoSphere(const Frame& f, Verdict& v)
{
    Corners(f, v);
    v.AtLeast(f, {220, 140, 200, 200}, Green, 0.1, "the sphere's green rings");
    v.AtLeast(f, {220, 140, 200, 200}, [](Rgb c) { return c.r > 200 && c.g < 80 && c.b > 60; }, 0.05,
              "its pink rings");
    v.AtMost(f, kWhole, SeamDark, 0.0, "no dark seam on the sphere");
    v.AtMost(f, kWhole, Pale, 0.0, "no pale band on the sphere");
    // A sphere: the corners of the square around it stay dark.
    for (const Rect corner : {Rect{130, 50, 40, 40}, Rect{470, 50, 40, 40}, Rect{130, 390, 40, 40}})
        v.AtLeast(f, corner, Background, 0.95, "the background beside the sphere");
}

void RotoBox(const Frame& f, Verdict& v)
{
    Corners(f, v);
    v.AtLeast(f, {220, 140, 200, 200}, [](Rgb c) { return c.b > c.r + 60; }, 0.2, "the box's blue tiles");
    v.AtLeast(f, {220, 140, 200, 200}, [](Rgb c) { return c.r > c.b + 60; }, 0.2, "its orange tiles");
    v.AtLeast(f, kWhole, Cream, 0.02, "its cream edges");
    v.AtMost(f, kWhole, Green, 0.002, "no green");
}

void DIrido(const Frame& f, Verdict& v)
{
    Corners(f, v);
    v.AtLeast(f, {220, 140, 200, 200}, Purple, 0.4, "the sunset's purples");
    v.AtLeast(f, {220, 140, 200, 200}, Bright, 0.02, "its sun");
    v.AtLeast(f, kWhole, Cream, 0.02, "the layers' borders");
    v.AtMost(f, kWhole, Green, 0.002, "no green");
    v.AtMost(f, kWhole, [](Rgb c) { return c.b > c.r + 60; }, 0.01, "no blue tiles");
}

// The halls' colours: hall A's sandstone, hall B's teal, the gem's gold; the billboard's and the
// projected picture's rings are the only strong greens and reds after the 2D pictures.
bool Sand(Rgb c) { return c.r > 50 && c.r > c.g + 10 && c.g > c.b + 10; }
bool Teal(Rgb c) { return c.g > c.r + 30 && c.b > c.r + 30 && c.g > 60; }
bool Gold(Rgb c) { return c.r > 100 && c.r > c.b + 60 && c.g > c.b + 40; }
bool Rings(Rgb c) { return Green(c) || Red(c); }

// A hall fills the frame: nothing of the composition's background, as around D-Irido's layers.
void Hall(const Frame& f, Verdict& v)
{
    v.AtMost(f, kWhole, Background, 0.01, "no background anywhere");
}

// Hall A: under its dim ceiling, sandstone walls, the tiled floor, the rings picture on its
// billboard at the right and, through the doorway in the middle, hall B's cool light.
void HallA(const Frame& f, Verdict& v)
{
    Hall(f, v);
    v.AtLeast(f, {0, 0, 640, 30}, [](Rgb c) { return c.r + c.g + c.b < 150; }, 0.7, "the dim ceiling");
    v.AtLeast(f, {200, 150, 240, 150}, Cool, 0.08, "hall B through the doorway");
    v.AtLeast(f, kWhole, Sand, 0.25, "hall A's sandstone walls");
    v.AtLeast(f, {0, 420, 640, 60}, Floor, 0.05, "the floor's blue tiles");
    v.AtLeast(f, {320, 0, 320, 480}, Rings, 0.06, "the billboard's rings at the right");
}

// Hall B: teal walls, the gold gem at the right, hall A's sandstone left behind.
void HallB(const Frame& f, Verdict& v)
{
    Hall(f, v);
    v.AtLeast(f, kWhole, Teal, 0.3, "hall B's teal walls");
    v.AtLeast(f, {400, 100, 240, 300}, Gold, 0.05, "the gem at the right");
    v.AtMost(f, kWhole, Sand, 0.1, "little of hall A's sandstone");
}

// Hall C: rose walls round the switch's cream lamp; neither its red nor its blue lamp is drawn.
void HallC(const Frame& f, Verdict& v)
{
    Hall(f, v);
    v.AtLeast(f, kWhole, Purple, 0.3, "hall C's rose walls");
    v.AtLeast(f, {220, 140, 200, 200}, Cream, 0.08, "the lit lamp in the middle");
    v.AtMost(f, {220, 140, 200, 200}, Red, 0.01, "no red lamp");
    v.AtMost(f, kWhole, Teal, 0.02, "hall B's teal left behind");
}

// The stage: the blue vase in the middle under its gold lid, the projected rings on the backdrop
// above, the spot's pool on the floor, the wire globe; no tiled hall floor.
void Stage(const Frame& f, Verdict& v)
{
    v.AtLeast(f, {280, 150, 80, 300}, Cool, 0.25, "the blue vase in the middle");
    v.AtLeast(f, {260, 40, 120, 300}, Gold, 0.02, "its gold lid");
    v.AtLeast(f, {0, 0, 640, 150}, Rings, 0.15, "the projected rings on the backdrop");
    v.AtLeast(f, {0, 300, 640, 180}, Bright, 0.1, "the spot's pool on the floor");
    v.AtLeast(f, kWhole, Cyan, 0.003, "the wire globe");
    v.AtMost(f, {0, 420, 640, 60}, Floor, 0.01, "no tiled floor of the halls");
}

// The levels of detail: five copies of one green torus in a row, turned alike and flat-shaded, the
// full mesh at the left and fewer triangles in each copy to its right. A flat-shaded triangle is
// one colour, so the colours in a copy's place count the triangles it shows.
bool Jade(Rgb c) { return c.g > c.r + 25 && c.g > c.b + 5 && c.g > 60; }

void Levels(const Frame& f, Verdict& v)
{
    Corners(f, v);
    v.AtMost(f, {0, 0, 640, 130}, NotBackground, 0.005, "nothing above the row");
    v.AtMost(f, {0, 350, 640, 130}, NotBackground, 0.005, "nothing below it");
    int colours[5];
    std::string counts;
    for (int k = 0; k < 5; ++k) {
        const Rect place{320 + (k - 2) * 123 - 60, 150, 120, 180};
        v.AtLeast(f, place, Jade, 0.04, "a green torus in each of the five places");
        colours[k] = Colours(f, place, NotBackground);
        counts += " " + std::to_string(colours[k]);
    }
    v.That(colours[0] > 120, "the full torus's many faces, colours left to right:" + counts);
    v.That(colours[4] < 12, "the coarsest torus's few faces, colours left to right:" + counts);
    v.That(std::is_sorted(std::begin(colours), std::end(colours), std::greater<>()) &&
               std::adjacent_find(std::begin(colours), std::end(colours)) == std::end(colours),
           "fewer faces in each torus than in the one at its left:" + counts);
}

// The terrain flight: low down a green valley with its blue river under the camera, the page's
// gold wire over the land, the mauve haze and sky above; nothing of the background anywhere.
bool Meadow(Rgb c) { return c.g > c.r + 20 && c.g > c.b + 20; }
bool River(Rgb c) { return c.b > c.r + 50 && c.b > c.g + 20; }
bool Wire(Rgb c) { return c.r > 140 && c.g > 130 && c.b < 110 && std::abs(c.r - c.g) < 45; }
bool Haze(Rgb c) { return c.r > c.g + 15 && c.b > c.g + 5 && c.r > 90 && c.r < 200; }

void Terrain(const Frame& f, Verdict& v)
{
    v.AtMost(f, kWhole, Background, 0.001, "no background anywhere");
    v.AtLeast(f, {0, 0, 640, 40}, Haze, 0.6, "the hazy sky along the top");
    v.AtLeast(f, {0, 400, 640, 80}, Meadow, 0.5, "the valley's meadow along the bottom");
    v.AtLeast(f, {160, 300, 320, 180}, River, 0.06, "the river ahead of the camera");
    v.AtLeast(f, {0, 240, 640, 240}, Wire, 0.04, "the page's wire over the land");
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
const Shot kShots[] = {
    {"plasma", "plasma", 0, Plasma},
    {"plasma", "plasma", 3000, SharpPlasma},
    {"plasma", "plasma", 5500, SharpPlasma},
    {"plasma", "blurred plasma", 7500, BlurredPlasma},
    {"plasma", "blurred plasma", 9000, BlurredPlasma},
    {"plasma", "plasma", 12500, SharpPlasma},
    {"plasma", "plasma", 18500, Plasma},
    {"plasma", "blurred plasma", 20000, BlurredPlasma},
    {"plasma", "plasma", 27000, SharpPlasma},
    {"scene", "boxes", 30500, Boxes},
    {"scene", "banner", 31500, Banner},
    {"scene", "tube bent up", 31500, TubeUp},
    {"scene", "tube bent down", 33000, TubeDown},
    {"morph", "blob and arm", 40500, MorphScene},
    {"morph", "star", 42500, Star},
    {"morph", "sphere", 44800, Sphere},
    {"mirror", "mirror", 48500, Mirror},
    {"mirror", "mirror", 52000, Mirror},
    {"flares", "flares", 56500, Flares},
    {"flares", "flares", 57000, Flares},
    {"billboards", "billboards", 58500, Billboards},
    {"metaballs", "metaballs", 60500, Metaballs},
    {"trail", "trail", 62000, Trail},
    {"trail", "trail", 62500, Trail},
    {"trail", "trail", 63000, Trail},
    {"curves", "curve field starting", 64100, CurvesBegin},
    {"curves", "curve field starting", 64300, CurvesBegin},
    {"curves", "curve field", 65000, Curves},
    {"curve morph", "curve morph", 66500, CurveMorph},
    {"relief", "relief", 68500, Relief},
    {"relief", "relief", 69500, Relief},
    {"spikes", "spikes", 70500, Spikes},
    {"spikes", "spikes", 71500, Spikes},
    {"RotoSphere", "RotoSphere", 72500, RotoSphere},
    {"RotoSphere", "RotoSphere", 73000, RotoSphere},
    {"RotoSphere", "RotoSphere", 74000, RotoSphere},
    {"RotoSphere", "RotoSphere", 75000, RotoSphere},
    {"RotoBox", "RotoBox", 76500, RotoBox},
    {"RotoBox", "RotoBox", 78000, RotoBox},
    {"D-Irido", "D-Irido", 80500, DIrido},
    {"D-Irido", "D-Irido", 82000, DIrido},
    {"halls", "hall A", 84500, HallA},
    {"halls", "hall A", 85000, HallA},
    {"halls", "hall B", 89000, HallB},
    {"halls", "hall C", 91500, HallC},
    {"stage", "stage", 92500, Stage},
    {"stage", "stage", 96000, Stage},
    {"stage", "stage", 99500, Stage},
    {"levels", "levels", 100500, Levels},
    {"levels", "levels", 102000, Levels},
    {"levels", "levels", 103500, Levels},
    {"terrain", "terrain", 104500, Terrain},
    {"terrain", "terrain", 106000, Terrain},
    {"terrain", "terrain", 107500, Terrain},
};

// Where each segment animates: two frames half a second apart differ there.
struct Motion {
    const char* segment;
    int32_t ms;
    Rect where;
    double share;
};

const Motion kMotions[] = {
    {"plasma", 3000, kWhole, 0.5},
    {"scene", 35000, {200, 150, 240, 240}, 0.3},
    {"morph", 43500, {60, 130, 240, 240}, 0.1},
    {"mirror", 52000, {280, 160, 80, 150}, 0.1},
    {"flares", 57000, {220, 80, 200, 320}, 0.1},
    {"billboards", 59000, {220, 140, 200, 200}, 0.05},
    {"metaballs", 61000, {200, 160, 240, 160}, 0.1},
    {"trail", 63000, {160, 120, 320, 240}, 0.005},
    {"curves", 65000, {140, 100, 360, 280}, 0.02},
    {"curve morph", 66500, {140, 100, 360, 280}, 0.005},
    {"relief", 68500, {200, 180, 240, 200}, 0.05},
    {"spikes", 70500, {260, 180, 120, 120}, 0.1},
    {"RotoSphere", 74000, {220, 140, 200, 200}, 0.3},
    {"RotoBox", 78000, {220, 140, 200, 200}, 0.3},
    {"D-Irido", 81000, {220, 140, 200, 200}, 0.1},
    {"halls", 86000, kWhole, 0.3},
    {"stage", 96000, kWhole, 0.2},
    {"levels", 101000, {0, 150, 640, 180}, 0.1},
    {"terrain", 105000, kWhole, 0.3},
};

class ShowFrames : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::vector<int32_t> times;
        for (const Shot& shot : kShots)
            times.push_back(shot.ms);
        for (const Motion& motion : kMotions)
            times.insert(times.end(), {motion.ms, motion.ms + 500});
        std::vector<Frame> played;
        s_played = PlayShow(times, kFps, played, s_error);
        std::filesystem::create_directories(GD_FRAME_FOLDER);
        for (Frame& frame : played) {
            char name[32];
            std::snprintf(name, sizeof name, "/%07.3f.png", frame.ms / 1000.0);
            WritePng(frame, GD_FRAME_FOLDER + std::string(name));
            s_frames[frame.ms] = std::move(frame);
        }
    }
    static void TearDownTestSuite() { s_frames.clear(); }

    void SetUp() override { ASSERT_TRUE(s_played) << s_error; }

    static const Frame& At(int32_t ms) { return s_frames.at(ms); }

    static inline bool s_played = false;
    static inline std::string s_error;
    static inline std::map<int32_t, Frame> s_frames;
};

TEST_F(ShowFrames, EachShotShowsItsSegment)
{
    for (const Shot& shot : kShots) {
        Verdict v;
        shot.check(At(shot.ms), v);
        EXPECT_TRUE(v.Passed()) << shot.what << " at " << shot.ms << " ms:\n" << v.Failures();
    }
}

// Every check against every shot: it passes on its own segment's frames only. Printed as the
// table of checks x shots ('+' passes, '.' fails as it must, '!' passes where it must not).
TEST_F(ShowFrames, EachCheckFailsOnTheOtherSegmentsFrames)
{
    std::vector<const Shot*> checks;
    for (const Shot& shot : kShots)
        if (std::none_of(checks.begin(), checks.end(), [&](const Shot* c) { return c->check == shot.check; }))
            checks.push_back(&shot);
    // The shots' times head the columns, in seconds read downwards: hundreds, tens, units, tenths.
    std::string table;
    for (const int digit : {100000, 10000, 1000, 100}) {
        table += std::string(16, ' ');
        for (const Shot& shot : kShots)
            table += shot.ms >= digit || digit <= 1000 ? char('0' + shot.ms / digit % 10) : ' ';
        table += '\n';
    }
    for (const Shot* check : checks) {
        char head[40];
        std::snprintf(head, sizeof head, "%-16s", check->what);
        table += head;
        for (const Shot& shot : kShots) {
            Verdict v;
            check->check(At(shot.ms), v);
            const bool own = std::string(shot.segment) == check->segment;
            table += v.Passed() ? (own ? '+' : '!') : (own ? '-' : '.');
            EXPECT_TRUE(own || !v.Passed()) << check->what << " passes on " << shot.what << " at " << shot.ms << " ms";
        }
        table += '\n';
    }
    std::printf("%s", table.c_str());
}

TEST_F(ShowFrames, EachSegmentAnimates)
{
    for (const Motion& m : kMotions) {
        const double changed = Changed(At(m.ms), At(m.ms + 500), m.where, 8);
        EXPECT_GE(changed, m.share) << m.segment << " between " << m.ms << " and " << m.ms + 500 << " ms";
    }
}

// Checked before anything is drawn, so these cost no playing.
TEST(ShowPlayback, RefusesTimesOutsideTheShowAndRatesBelowOne)
{
    const struct {
        std::vector<int32_t> times;
        int fps;
    } cases[] = {{{-1}, kFps}, {{1000, 3600000}, kFps}, {{1000}, 0}};
    for (const auto& c : cases) {
        std::vector<Frame> frames;
        std::string error;
        EXPECT_FALSE(PlayShow(c.times, c.fps, frames, error)) << c.times.back() << " ms at " << c.fps;
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(frames.empty());
    }
}

} // namespace
} // namespace show_test
