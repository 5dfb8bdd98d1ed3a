// Paints the picture laid over the terrain flight's page from the same heights: meadow on the
// valley floor with a river down its middle, grass climbing into brown slopes, grey rock and snow
// on the peaks, shaded by a low sun ahead of the flight, so the land reads as relief however the
// page is lit. Run by the build; writes a PNG file. A picture is laid on with its last row at
// texture coordinate v = 0, so the first row here is the page's far edge (v = 1).
//   make_terrain_map <out.png>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "tools/scene/Land.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Colour {
    float r, g, b;
};

Colour Mix(const Colour& a, const Colour& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The ground's own colour at a height of the land's 0 to 1.
Colour Ground(float u, float v, float h)
{
    const Colour meadow{0.3f, 0.52f, 0.2f}, grass{0.36f, 0.5f, 0.22f}, earth{0.5f, 0.38f, 0.24f};
    const Colour rock{0.52f, 0.5f, 0.48f}, snow{0.96f, 0.96f, 0.98f}, river{0.28f, 0.45f, 0.62f};
    if (std::fabs(u - show::ValleyAt(v)) < 0.005f) return river;
    // A little mottling, so the slopes are not one flat colour.
    const float mottle = 0.08f * std::sin(u * 310.0f + 2.0f * std::sin(v * 170.0f)) * std::sin(v * 270.0f);
    Colour c = Mix(meadow, grass, h / 0.1f);
    c = Mix(c, earth, (h - 0.12f) / 0.25f + mottle);
    c = Mix(c, rock, (h - 0.42f) / 0.2f + mottle);
    return Mix(c, snow, (h - 0.7f) / 0.08f);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_terrain_map <out.png>\n");
        return 1;
    }
    constexpr int kSize = 512;
    // The page's height range over its width, as the scene builder lays it out.
    constexpr float kRelief = show::kLandRelief / (show::kLandSpacing * (show::kLandSize - 1));
    const float sun[3] = {-0.35f, 0.55f, 0.76f};  // (u, v, up): low, ahead and to the left
    const float step = 1.0f / kSize;
    std::vector<std::uint8_t> rgb(kSize * kSize * 3);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) * step, v = 1.0f - (y + 0.5f) * step;
            const float h = show::LandHeight(u, v);
            const float du = (show::LandHeight(u + step, v) - show::LandHeight(u - step, v)) / (2 * step) * kRelief;
            const float dv = (show::LandHeight(u, v + step) - show::LandHeight(u, v - step)) / (2 * step) * kRelief;
            const float length = std::sqrt(du * du + dv * dv + 1.0f);
            const float lit = std::max((-du * sun[0] - dv * sun[1] + sun[2]) / length, 0.0f);
            const float shade = 0.35f + 0.75f * lit;
            const Colour c = Ground(u, v, h);
            std::uint8_t* p = &rgb[(y * kSize + x) * 3];
            p[0] = static_cast<std::uint8_t>(std::clamp(c.r * shade, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[1] = static_cast<std::uint8_t>(std::clamp(c.g * shade, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[2] = static_cast<std::uint8_t>(std::clamp(c.b * shade, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    if (!stbi_write_png(argv[1], kSize, kSize, 3, rgb.data(), kSize * 3)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
