// show_frames <folder> [--fps <n>] <seconds>...: plays the embedded show offscreen from its start
// at n frames a second (30 unless given) and writes the frame at each show time as a PNG file,
// <folder>/<seconds with three decimals>.png.
#include "tests/content/ShowPlayback.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> [--fps <n>] <seconds>...\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    int fps = 30;
    std::vector<int32_t> times;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        char* end = nullptr;
        if (arg == "--fps" && i + 1 < argc) {
            fps = int(std::strtol(argv[++i], &end, 10));
            if (*end != '\0' || fps <= 0) {
                std::fprintf(stderr, "not a frame rate: %s\n", argv[i]);
                return 2;
            }
            continue;
        }
        const double seconds = std::strtod(argv[i], &end);
        if (end == argv[i] || *end != '\0' || !(seconds >= 0.0 && seconds < 1e6)) {
            std::fprintf(stderr, "not a show time in seconds: %s\n", argv[i]);
            return 2;
        }
        times.push_back(int32_t(std::lround(seconds * 1000.0)));
    }

    std::vector<show_test::Frame> frames;
    std::string error;
    if (!show_test::PlayShow(times, fps, frames, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (const show_test::Frame& frame : frames) {
        char name[32];
        std::snprintf(name, sizeof name, "/%07.3f.png", frame.ms / 1000.0);
        if (!show_test::WritePng(frame, folder + name)) {
            std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), name);
            return 1;
        }
    }
    return 0;
}
