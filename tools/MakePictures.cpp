// Paints the two 400 x 194 pictures of the settings dialog and the loading window: a dusk sky
// with the show's title. Run by the build; writes 24-bit BMP files.
//   make_pictures <settings.bmp> <loading.bmp> <bold font .ttf>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Renders two dusk landscapes in memory, letters each one and saves it as an uncompressed bitmap.
// The font is loaded first, so a bad font stops the run before either output is opened. Each
// canvas then goes through the same order: the background overwrites every pixel, text blends over
// what is already there, and only the final write rounds the float colours to bytes.
constexpr int kWidth = 400;
constexpr int kHeight = 194;

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t)
{
    // Callers lean on this clamp: sky rows below y = 140 and the far ridge more than 30 rows down
    // pass t above 1 and get plain b.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Holds colours as floats from 0 to 255, row by row from the top; at() does no bounds check, so
// callers keep x and y inside the picture.
class Canvas {
public:
    Canvas() : pixels_(kWidth * kHeight) {}
    Rgb& at(int x, int y) { return pixels_[y * kWidth + x]; }

    void paint_dusk()
    {
        const Rgb top{18, 14, 58}, middle{104, 38, 112}, horizon{248, 138, 72};
        std::uint32_t seed = 20261218;
        // The shift drops the low bits, which repeat quickly in a generator that wraps at 2^32.
        // The fixed seed gives both pictures the same stars.
        auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // The blend reaches middle at y = 77 (t = 0.55) and horizon at y = 140.
                const float t = y / 140.0f;
                Rgb sky = t < 0.55f ? Mix(top, middle, t / 0.55f) : Mix(middle, horizon, (t - 0.55f) / 0.45f);
                const float dx = x - 200.0f, dy = y - 138.0f;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Solid sun within 34 pixels; outside, the halo starts at 0.55 and falls by a
                // factor of e every 26 pixels, to about 0.2 at d = 60.
                sky = Mix(sky, Rgb{255, 214, 120}, d < 34 ? 1.0f : 0.55f * std::exp(-(d - 34) / 26.0f));
                at(x, y) = sky;
            }
        for (int i = 0; i < 120; ++i) { // stars, fading toward the horizon
            const int x = next() % kWidth, y = next() % 90;
            const float glow = (1.0f - y / 90.0f) * (0.4f + (next() % 60) / 100.0f);
            at(x, y) = Mix(at(x, y), Rgb{255, 250, 230}, glow);
        }
        for (int x = 0; x < kWidth; ++x) {
            const float far = 142 + 11 * std::sin(x * 0.021f) + 6 * std::sin(x * 0.057f + 1.0f);
            const float near = 163 + 9 * std::sin(x * 0.013f + 2.0f) + 4 * std::sin(x * 0.09f);
            for (int y = 0; y < kHeight; ++y) {
                // The near ridge is tested first so that it hides the far one. Both are painted
                // after the sun and cover its lower part.
                if (y >= near)
                    at(x, y) = Rgb{14, 9, 24};
                else if (y >= far)
                    at(x, y) = Mix(Rgb{44, 24, 58}, Rgb{28, 16, 40}, (y - far) / 30.0f);
            }
        }
    }

    // Draws text centred on x with a soft glow behind it.
    void text(const stbtt_fontinfo& font, const std::string& line, float pixels, int centre_x, int baseline, Rgb ink)
    {
        const float scale = stbtt_ScaleForPixelHeight(&font, pixels);
        int advance_total = 0;
        for (char c : line) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&font, c, &advance, &bearing);
            advance_total += advance;
        }
        // The whole line's coverage is gathered before any blending, because the glow at a pixel
        // needs its neighbours from adjoining letters too.
        std::vector<float> coverage(kWidth * kHeight, 0.0f);
        float pen = centre_x - advance_total * scale / 2;
        for (char c : line) {
            int x0, y0, x1, y1;
            // The box is relative to the pen on the baseline with y running down, so y0 is
            // negative for a letter standing above it. A space has an empty box and only moves the
            // pen.
            stbtt_GetCodepointBitmapBox(&font, c, scale, scale, &x0, &y0, &x1, &y1);
            const int w = x1 - x0, h = y1 - y0;
            std::vector<unsigned char> glyph(std::max(0, w * h));
            if (w > 0 && h > 0)
                stbtt_MakeCodepointBitmap(&font, glyph.data(), w, h, w, scale, scale, c);
            for (int gy = 0; gy < h; ++gy)
                for (int gx = 0; gx < w; ++gx) {
                    // Only the drawing position is cut to a whole pixel; pen keeps its fraction,
                    // so the error does not build up along the line.
                    const int x = static_cast<int>(pen) + x0 + gx, y = baseline + y0 + gy;
                    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight)
                        coverage[y * kWidth + x] = std::max(coverage[y * kWidth + x], glyph[gy * w + gx] / 255.0f);
                }
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&font, c, &advance, &bearing);
            pen += advance * scale;
        }
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                float glow = 0;
                // Sums a 7 x 7 square, hence the 49 below. With 28 of 49 samples fully covered the
                // glow weighs about 0.46; ink goes on afterwards, so solid strokes hide it.
                for (int oy = -3; oy <= 3; ++oy)
                    for (int ox = -3; ox <= 3; ++ox) {
                        const int sx = x + ox, sy = y + oy;
                        if (sx >= 0 && sx < kWidth && sy >= 0 && sy < kHeight)
                            glow += coverage[sy * kWidth + sx];
                    }
                at(x, y) = Mix(at(x, y), Rgb{255, 190, 120}, glow / 49.0f * 0.8f);
                at(x, y) = Mix(at(x, y), ink, coverage[y * kWidth + x]);
            }
    }

    bool write_bmp(const char* path) const
    {
        // A width such as 401 would give 1203 bytes and need padding to 1204, which the pixel loop
        // does not write.
        const std::uint32_t row = kWidth * 3; // already a multiple of four
        const std::uint32_t data = row * kHeight, file = 54 + data;
        unsigned char header[54] = {'B', 'M'};
        // Stores the low byte first, as BMP requires, whatever the host's byte order.
        auto put32 = [&header](int at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                header[at + i] = static_cast<unsigned char>(v >> (8 * i));
        };
        put32(2, file);
        put32(10, 54);
        put32(14, 40);
        put32(18, kWidth);
        put32(22, kHeight);
        header[26] = 1;
        header[28] = 24;
        put32(34, data);
        put32(38, 2835);
        put32(42, 2835);
        std::vector<unsigned char> bytes(header, header + 54);
        for (int y = kHeight - 1; y >= 0; --y) // bottom row first
            for (int x = 0; x < kWidth; ++x) {
                const Rgb& p = pixels_[y * kWidth + x];
                // BMP stores each pixel as blue, green, red.
                bytes.push_back(static_cast<unsigned char>(std::lround(std::clamp(p.b, 0.0f, 255.0f))));
                bytes.push_back(static_cast<unsigned char>(std::lround(std::clamp(p.g, 0.0f, 255.0f))));
                bytes.push_back(static_cast<unsigned char>(std::lround(std::clamp(p.r, 0.0f, 255.0f))));
            }
        std::FILE* f = std::fopen(path, "wb");
        if (!f)
            return false;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // fclose comes first in the test so that the file is closed even after a short write; a
        // failure while flushing counts too.
        return std::fclose(f) == 0 && written;
    }

private:
    std::vector<Rgb> pixels_;
};

// A file that cannot be opened gives the same empty result as an empty one, and main rejects both.
std::vector<unsigned char> ReadFile(const char* path)
{
    std::vector<unsigned char> bytes;
    if (std::FILE* f = std::fopen(path, "rb")) {
        unsigned char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <settings.bmp> <loading.bmp> <font.ttf>\n", argv[0]);
        return 2;
    }
    // Must outlive font, which keeps a pointer into these bytes rather than a copy.
    const std::vector<unsigned char> font_bytes = ReadFile(argv[3]);
    stbtt_fontinfo font;
    if (font_bytes.empty() || !stbtt_InitFont(&font, font_bytes.data(), 0)) {
        std::fprintf(stderr, "%s: cannot read the font %s\n", argv[0], argv[3]);
        return 1;
    }
    const Rgb white{255, 248, 236};
    Canvas settings;
    settings.paint_dusk();
    settings.text(font, "Glimmerdusk", 46, 200, 72, white);
    settings.text(font, "a real-time demo by Brakvel", 15, 200, 98, Rgb{255, 226, 200});
    Canvas loading;
    loading.paint_dusk();
    loading.text(font, "Glimmerdusk", 46, 200, 72, white);
    loading.text(font, "loading ...", 18, 200, 100, Rgb{255, 226, 200});
    // If the first write fails the second is not tried; if the second fails, the first picture
    // stays on disk.
    if (!settings.write_bmp(argv[1]) || !loading.write_bmp(argv[2])) {
        std::fprintf(stderr, "%s: cannot write the pictures\n", argv[0]);
        return 1;
    }
    return 0;
}
