// The checks of the show's closing scenes: the walk through the halls, the stage, the levels of
// detail and the terrain flight.
#include "tests/content/ShowChecks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>

namespace show_test {
namespace {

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

const Shot kShots[] = {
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

} // namespace

std::span<const Shot> ClosingShots() { return kShots; }

} // namespace show_test
