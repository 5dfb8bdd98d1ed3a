// Paints the show's gloss map: white, with the gloss in the alpha channel, in bands that run up
// the picture and a diamond lattice between them, so a gloss-mapped surface shines only there.
// Run by the build; writes a PNG file with alpha.
//   make_gloss_map <out.png>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_gloss_map <out.png>\n");
        return 1;
    }
    constexpr int kSize = 64;
    std::vector<std::uint8_t> rgba(kSize * kSize * 4, 255);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Two bands across, each a quarter of the width; a diamond between each pair.
            const float u = (x + 0.5f) / kSize * 2.0f, v = (y + 0.5f) / kSize * 2.0f;
            const float band = std::fabs(u - std::floor(u) - 0.25f);
            const float du = std::fabs(u - std::floor(u) - 0.75f), dv = std::fabs(v - std::floor(v) - 0.5f);
            const bool glossy = band < 0.12f || du + dv < 0.22f;
            rgba[(y * kSize + x) * 4 + 3] = glossy ? 255 : 0;
        }
    if (!stbi_write_png(argv[1], kSize, kSize, 4, rgba.data(), kSize * 4)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
