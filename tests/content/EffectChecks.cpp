// The checks of the show's effects: the scene effects, two seconds each, then the 2D effects.
#include "tests/content/ShowChecks.h"

#include <algorithm>
#include <string>

namespace show_test {
namespace {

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
// Every colour of RotoSphere's globe picture has red + green + blue of about 390 and one channel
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
    v.AtLeast(f, {220, 140, 200, 200}, Green, 0.1, "the sphere's green bands");
    v.AtLeast(f, {220, 140, 200, 200}, [](Rgb c) { return c.r > 200 && c.g < 80 && c.b > 60; }, 0.05,
              "its pink bands");
    v.AtMost(f, kWhole, SeamDark, 0.0, "no dark seam on the sphere");
    v.AtMost(f, kWhole, Pale, 0.0, "no pale band on the sphere");
    // Smooth bands within the sphere's rim: a picture whose top row varies meets in a star of
    // sharp colour steps at the pole.
    const double steps = Edges(f, {190, 110, 250, 250}, 30);
    v.That(steps < 0.001, "no star at the pole: colour steps at " + std::to_string(steps));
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

const Shot kShots[] = {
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
};

} // namespace

std::span<const Shot> EffectShots() { return kShots; }

} // namespace show_test
