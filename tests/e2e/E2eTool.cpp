// Helpers of the end-to-end tests: documents made slow or broken from the real one, and the
// comparison of captured sound with the soundtrack.
//   e2e_tool pad <in.dmo> <out.dmo> <chunks>      appends empty chunks the loader skips
//   e2e_tool cut <in> <out> <bytes>               keeps the first bytes
//   e2e_tool poke <in> <out> <offset> <byte>      changes one byte
//   e2e_tool sound <music.mp3> <captured.raw>     the capture (S16 stereo) is the soundtrack
//   e2e_tool cursor                               prints "shown" or "hidden": the pointer's look
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<char> Read(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

bool Write(const char* path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

void PutU32(std::vector<char>& bytes, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(v >> (8 * i)));
}

// Mono, as floats: the mix of both channels.
std::vector<float> Decode(const char* path, long& rate)
{
    std::vector<float> mono;
    mpg123_init();
    int error = 0;
    mpg123_handle* h = mpg123_new(nullptr, &error);
    int channels = 0, encoding = 0;
    if (!h || mpg123_open(h, path) != MPG123_OK || mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK)
        return mono;
    mpg123_format_none(h);
    mpg123_format(h, rate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    std::vector<short> block(8192);
    size_t done = 0;
    int status;
    do {
        status = mpg123_read(h, block.data(), block.size() * sizeof(short), &done);
        for (size_t i = 0; i + 1 < done / sizeof(short); i += 2)
            mono.push_back((block[i] + block[i + 1]) / 65536.0f);
    } while (status == MPG123_OK || status == MPG123_NEW_FORMAT);
    mpg123_close(h);
    mpg123_delete(h);
    return mono;
}

double Correlation(const std::vector<float>& a, size_t at_a, const std::vector<float>& b, size_t at_b, size_t n)
{
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += double(a[at_a + i]) * b[at_b + i];
        aa += double(a[at_a + i]) * a[at_a + i];
        bb += double(b[at_b + i]) * b[at_b + i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

int Sound(const char* mp3, const char* raw)
{
    long rate = 0;
    const std::vector<float> music = Decode(mp3, rate);
    const std::vector<char> bytes = Read(raw);
    std::vector<float> captured;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        short l, r;
        std::memcpy(&l, &bytes[i], 2);
        std::memcpy(&r, &bytes[i + 2], 2);
        captured.push_back((l + r) / 65536.0f);
    }
    const size_t second = static_cast<size_t>(rate);
    if (music.size() < 6 * second || captured.size() < 5 * second) {
        std::fprintf(stderr, "too little sound: %zu music, %zu captured samples\n", music.size(), captured.size());
        return 1;
    }
    // The capture starts with the silence written while the show loaded; the music starts at the
    // first sound. Take a window of the capture well inside the music and find it in the music.
    size_t start = 0;
    while (start < captured.size() && std::fabs(captured[start]) < 1e-4f)
        ++start;
    const size_t window = second / 4;
    const size_t probe = start + 3 * second;
    if (probe + window > captured.size()) {
        std::fprintf(stderr, "the capture ends too soon after the music starts\n");
        return 1;
    }
    double best = -1;
    size_t best_at = 0;
    const size_t guess = 3 * second;
    const size_t reach = second / 4;
    for (size_t at = guess - reach; at < guess + reach && at + window < music.size(); ++at) {
        const double c = Correlation(captured, probe, music, at, window);
        if (c > best) {
            best = c;
            best_at = at;
        }
    }
    // Confirmed over a longer stretch at that alignment.
    const size_t span = std::min<size_t>(2 * second, std::min(captured.size() - probe, music.size() - best_at));
    const double confirmed = Correlation(captured, probe, music, best_at, span);
    std::printf("correlation %.4f over %.2f s (alignment %.3f s)\n", confirmed, double(span) / rate,
                (double(best_at) - double(probe - start)) / rate);
    return confirmed > 0.9 ? 0 : 1;
}

// The cursor the server draws at the pointer now: hidden when not one pixel of it shows.
int PointerLook()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    int event_base = 0, error_base = 0;
    XFixesCursorImage* image =
        XFixesQueryExtension(display, &event_base, &error_base) ? XFixesGetCursorImage(display) : nullptr;
    if (!image) {
        XCloseDisplay(display);
        return 2;
    }
    bool visible = false;
    for (int i = 0; i < image->width * image->height; ++i)
        visible = visible || (image->pixels[i] >> 24) != 0;
    std::printf("%s\n", visible ? "shown" : "hidden");
    XFree(image);
    XCloseDisplay(display);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "pad" && argc == 5) {
        std::vector<char> bytes = Read(argv[2]);
        for (long i = std::atol(argv[4]); i > 0; --i) {
            PutU32(bytes, 0x7000);   // an id no loader knows
            PutU32(bytes, 0x20000);  // a newer version: skipped whole
            PutU32(bytes, 12);
        }
        return Write(argv[3], bytes) ? 0 : 1;
    }
    if (command == "cut" && argc == 5) {
        std::vector<char> bytes = Read(argv[2]);
        bytes.resize(std::min<size_t>(bytes.size(), std::strtoul(argv[4], nullptr, 0)));
        return Write(argv[3], bytes) ? 0 : 1;
    }
    if (command == "poke" && argc == 6) {
        std::vector<char> bytes = Read(argv[2]);
        const size_t at = std::strtoul(argv[4], nullptr, 0);
        if (at >= bytes.size())
            return 1;
        bytes[at] = static_cast<char>(std::strtoul(argv[5], nullptr, 0));
        return Write(argv[3], bytes) ? 0 : 1;
    }
    if (command == "sound" && argc == 4)
        return Sound(argv[2], argv[3]);
    if (command == "cursor" && argc == 2)
        return PointerLook();
    std::fprintf(stderr, "usage: see the comment at the top of E2eTool.cpp\n");
    return 2;
}
