// Paints the tiled picture the show's boxes and banner wear: warm and cool tiles, softly shaded,
// in a light frame, so each face reads as a picture. Run by the build; writes a PNG file.
//   make_tiles <out.png>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_tiles <out.png>\n");
        return 1;
    }
    constexpr int kSize = 256, kTile = 32, kFrame = 12;
    std::vector<std::uint8_t> rgb(kSize * kSize * 3);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool frame = std::min({x, y, kSize - 1 - x, kSize - 1 - y}) < kFrame;
            const bool warm = (x / kTile + y / kTile) % 2 == 0;
            const float shade = 0.75f + 0.25f * std::sin(x * 0.05f) * std::cos(y * 0.05f);
            const float colour[3] = {frame ? 1.0f : (warm ? 0.95f : 0.15f) * shade,
                                     frame ? 0.92f : 0.45f * shade,
                                     frame ? 0.7f : (warm ? 0.15f : 0.9f) * shade};
            for (int c = 0; c < 3; ++c)
                rgb[(y * kSize + x) * 3 + c] = static_cast<std::uint8_t>(std::lround(colour[c] * 255.0f));
        }
    if (!stbi_write_png(argv[1], kSize, kSize, 3, rgb.data(), kSize * 3)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
