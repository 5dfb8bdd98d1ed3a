// Paints the pictures the show's 2D effects draw, one per file named, and encodes each in the
// format its extension names: ".png" (rings of colour, or bands round a globe for "globe.png"),
// ".jpg" (a tiled pattern) or ".jp2" (a sunset), all 256 x 256.
//   make_show_pictures <folder> <name>...
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 256;

struct Picture {
    std::vector<uint8_t> rgb = std::vector<uint8_t>(kSide * kSide * 3);
    void set(int x, int y, float r, float g, float b)
    {
        uint8_t* p = &rgb[(size_t(y) * kSide + x) * 3];
        p[0] = uint8_t(std::clamp(r, 0.0f, 1.0f) * 255 + 0.5f);
        p[1] = uint8_t(std::clamp(g, 0.0f, 1.0f) * 255 + 0.5f);
        p[2] = uint8_t(std::clamp(b, 0.0f, 1.0f) * 255 + 0.5f);
    }
};

// The show's hues: angle a runs through a cycle of colours of about equal brightness.
void SetHue(Picture& p, int x, int y, float a)
{
    p.set(x, y, 0.55f + 0.45f * std::sin(a), 0.45f + 0.45f * std::sin(a + 2.1f), 0.55f + 0.45f * std::sin(a + 4.2f));
}

// Rings of changing hue about the middle, for the scenes' billboard and projected texture.
Picture Rings()
{
    Picture p;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float dx = x - 127.5f, dy = y - 127.5f;
            SetHue(p, x, y, std::sqrt(dx * dx + dy * dy) * 0.12f);
        }
    return p;
}

// Bands of changing hue from pole to pole for RotoSphere, waving three times round it. The waves
// repeat across the left and right edges, which meet on the sphere, and die out towards the top
// and bottom rows, which it draws into its poles: a row that varied there would meet in a star.
// No band lightens the equator: washed out to near white, it showed as a pale faceted ring
// wherever the equator ran along the rim.
Picture Globe()
{
    constexpr float kPi = 3.14159265f;
    Picture p;
    for (int y = 0; y < kSide; ++y) {
        const float wave = 2.2f * std::sin(kPi * (y + 0.5f) / kSide);
        for (int x = 0; x < kSide; ++x)
            SetHue(p, x, y, y * 0.12f + wave * std::sin(6.0f * kPi * (x + 0.5f) / kSide));
    }
    return p;
}

// Warm and cool tiles with a light frame, so every face of a box reads as a picture.
Picture Tiles()
{
    Picture p;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool frame = x < 12 || y < 12 || x >= kSide - 12 || y >= kSide - 12;
            const bool warm = ((x / 32) + (y / 32)) % 2 == 0;
            const float shade = 0.75f + 0.25f * std::sin(x * 0.05f) * std::cos(y * 0.05f);
            if (frame)
                p.set(x, y, 1.0f, 0.92f, 0.7f);
            else if (warm)
                p.set(x, y, 0.95f * shade, 0.45f * shade, 0.15f * shade);
            else
                p.set(x, y, 0.15f * shade, 0.45f * shade, 0.9f * shade);
        }
    return p;
}

// A sun over the sea at dusk.
Picture Sunset()
{
    Picture p;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float t = y / float(kSide); // 0 at the top
            const float dx = x - 128.0f, dy = y - 150.0f;
            const float sun = std::exp(-(dx * dx + dy * dy) / 900.0f);
            if (y > 160) {
                const float wave = 0.5f + 0.5f * std::sin(x * 0.2f + y * 0.9f);
                p.set(x, y, 0.2f + 0.5f * sun + 0.1f * wave, 0.1f + 0.3f * sun, 0.35f + 0.1f * wave);
            } else {
                p.set(x, y, 0.25f + 0.75f * t + sun, 0.1f + 0.4f * t + 0.8f * sun, 0.45f - 0.2f * t + 0.4f * sun);
            }
        }
    return p;
}

bool WriteJp2(const std::string& path, const Picture& picture)
{
    opj_image_cmptparm_t parameters[3] = {};
    for (auto& c : parameters) {
        c.dx = c.dy = 1;
        c.w = c.h = kSide;
        c.prec = 8;
        c.sgnd = 0;
    }
    opj_image_t* image = opj_image_create(3, parameters, OPJ_CLRSPC_SRGB);
    if (!image)
        return false;
    image->x1 = image->y1 = kSide;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < kSide * kSide; ++i)
            image->comps[c].data[i] = picture.rgb[size_t(i) * 3 + c];
    opj_cparameters_t settings;
    opj_set_default_encoder_parameters(&settings);
    settings.tcp_numlayers = 1;
    settings.tcp_rates[0] = 8; // about one byte in eight
    settings.cp_disto_alloc = 1;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
    const bool ok = codec && stream && opj_setup_encoder(codec, &settings, image) &&
                    opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                    opj_end_compress(codec, stream);
    if (stream)
        opj_stream_destroy(stream);
    if (codec)
        opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <name.png|name.jpg|name.jp2>...\n", argv[0]);
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string path = (std::filesystem::path(argv[1]) / argv[i]).string();
        const std::string ext = std::filesystem::path(argv[i]).extension().string();
        bool ok = false;
        if (ext == ".png") {
            const Picture p = std::filesystem::path(argv[i]).stem() == "globe" ? Globe() : Rings();
            ok = stbi_write_png(path.c_str(), kSide, kSide, 3, p.rgb.data(), kSide * 3) != 0;
        } else if (ext == ".jpg") {
            const Picture p = Tiles();
            ok = stbi_write_jpg(path.c_str(), kSide, kSide, 3, p.rgb.data(), 92) != 0;
        } else if (ext == ".jp2") {
            ok = WriteJp2(path, Sunset());
        }
        if (!ok) {
            std::fprintf(stderr, "%s: cannot make %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}
