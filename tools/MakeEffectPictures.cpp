// Paints the pictures of the show's scene effects. Run by the build; writes two PNG files:
// - a glow (RGB, 64 x 64): white at the middle, fading to black at the rim, so that quads drawn
//   additively show a round soft light, and stretched ones a needle;
// - a relief (RGBA, 64 x 64): alpha gives each cell's height and RGB its colour, a stepped
//   mound of coloured terraces rising from a dark sea.
//   make_effect_pictures <glow.png> <relief.png>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSide = 64;

std::uint8_t Byte(float v)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Distance from the picture's middle, 1 at the middle of an edge.
float Radius(int x, int y)
{
    const float dx = (x + 0.5f) / (kSide / 2.0f) - 1.0f, dy = (y + 0.5f) / (kSide / 2.0f) - 1.0f;
    return std::sqrt(dx * dx + dy * dy);
}

std::vector<std::uint8_t> Glow()
{
    std::vector<std::uint8_t> rgb(kSide * kSide * 3);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float r = std::min(Radius(x, y), 1.0f);
            // A bright core in a wide halo, exactly black from the rim outwards.
            const float halo = (1.0f - r * r) * (1.0f - r * r);
            const float v = 0.8f * halo + 0.2f * std::exp(-r * r * 30.0f);
            for (int c = 0; c < 3; ++c) rgb[(y * kSide + x) * 3 + c] = Byte(v);
        }
    return rgb;
}

std::vector<std::uint8_t> Relief()
{
    // Terrace colours from the shore up to the top.
    constexpr float kLevels[][3] = {{0.15f, 0.55f, 0.45f}, {0.35f, 0.7f, 0.25f}, {0.85f, 0.8f, 0.3f},
                                    {0.9f, 0.5f, 0.2f},    {0.75f, 0.25f, 0.2f}, {0.95f, 0.95f, 0.95f}};
    constexpr int kCount = sizeof kLevels / sizeof kLevels[0];
    std::vector<std::uint8_t> rgba(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Terraces a little wider along x, so the mound reads from any side.
            const float dx = (x + 0.5f) / (kSide / 2.0f) - 1.0f, dy = (y + 0.5f) / (kSide / 2.0f) - 1.0f;
            const float r = std::sqrt(dx * dx * 0.8f + dy * dy);
            const int level = static_cast<int>(std::floor((0.95f - r) * kCount / 0.85f));
            std::uint8_t* p = &rgba[(y * kSide + x) * 4];
            if (level < 0) {  // the sea: low and dark
                p[0] = Byte(0.1f), p[1] = Byte(0.2f), p[2] = Byte(0.45f), p[3] = Byte(0.04f);
                continue;
            }
            const int l = std::min(level, kCount - 1);
            for (int c = 0; c < 3; ++c) p[c] = Byte(kLevels[l][c]);
            p[3] = Byte(0.15f + 0.85f * static_cast<float>(l + 1) / kCount);
        }
    return rgba;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_effect_pictures <glow.png> <relief.png>\n");
        return 1;
    }
    const std::vector<std::uint8_t> glow = Glow(), relief = Relief();
    if (!stbi_write_png(argv[1], kSide, kSide, 3, glow.data(), kSide * 3)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    if (!stbi_write_png(argv[2], kSide, kSide, 4, relief.data(), kSide * 4)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
