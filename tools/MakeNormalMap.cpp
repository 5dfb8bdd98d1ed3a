// Paints the show's normal map: rounded studs on a flat ground, each pixel the surface normal
// mapped from [-1, 1] to [0, 255] per channel, as a bump map's dot3 pass reads it. Run by the
// build; writes a PNG file.
//   make_normal_map <out.png>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_normal_map <out.png>\n");
        return 1;
    }
    constexpr int kSize = 64, kCell = 16;
    constexpr float kRadius = 6.5f;
    std::vector<std::uint8_t> rgb(kSize * kSize * 3);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = (x % kCell) + 0.5f - kCell / 2.0f, dy = (y % kCell) + 0.5f - kCell / 2.0f;
            const float d2 = dx * dx + dy * dy;
            float n[3] = {0.0f, 0.0f, 1.0f};
            if (d2 < kRadius * kRadius) {  // a half sphere
                const float z = std::sqrt(kRadius * kRadius - d2);
                const float length = kRadius;
                n[0] = dx / length, n[1] = -dy / length, n[2] = z / length;  // rows run downwards
            }
            for (int c = 0; c < 3; ++c)
                rgb[(y * kSize + x) * 3 + c] = static_cast<std::uint8_t>(std::lround((n[c] + 1.0f) * 127.5f));
        }
    if (!stbi_write_png(argv[1], kSize, kSize, 3, rgb.data(), kSize * 3)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
