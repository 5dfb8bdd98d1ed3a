// Start-up and memory benchmark (not a test). Each side runs in a process of its own:
//
//   show: what the program does once the settings dialog has been answered (windowed): the loading
//         window, the player with its modules and plug-ins, the show's document and music, and
//         then the show itself until its first frame is on screen, then 5 s more of playing;
//   bare: an SDL window, an OpenGL context and a first cleared frame swapped, drawn on for as long;
//   draw: the bare program drawing one textured quad a frame, which leaves what the driver itself
//         takes to draw anything at all (its shader compiler and first draw).
//
// Each side's time from its start to the first frame (GPU finished after the swap) and its peak
// resident memory are printed, best of five, with the ratio and the difference. Then the show plays
// to its end once, against the bare program drawn on for as long, for the peak over every effect.
// The draw side also measures what one level of the driver's attribute stack takes. The show's
// sound goes to SDL's dummy driver; SDL_VIDEODRIVER decides where the windows go (an X display by
// default, as a user sees it; "offscreen" for a headless run).
#include "platform/ModuleLoader.h"
#include "platform/Resources.h"
#include "platform/dialog/DialogWindow.h"
#include "startup/ClassDescriptors.h"
#include "startup/ResourceFiles.h"
#include "startup/fmod/FmodBinding.h"
#include "startup/modules/LoadPlugin.h"
#include "startup/player/DemoPlayer.h"
#include "startup/ui/LoadingWindow.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 5;
constexpr double kShortPlayMs = 5000.0;
double g_play_ms = kShortPlayMs; // after the first frame; infinite: the show to its end

Clock::time_point g_start;

double MsSinceStart()
{
    return std::chrono::duration<double, std::milli>(Clock::now() - g_start).count();
}

const void* Resource(const char* type, const char* name, std::size_t& size)
{
    return platform::GetResourceData(type, name, &size);
}

// The show's clock, wrapped: the read after the first frame finishes the GPU and notes the time;
// after the playing time the show is told it has ended.
fmod_api::StreamGetTimeFn g_get_time = nullptr;
int g_reads = 0;
double g_first_frame_ms = 0.0;
int ShowClock(FSOUND_STREAM* stream)
{
    if (++g_reads == 2) {
        glFinish();
        g_first_frame_ms = MsSinceStart();
    }
    if (g_reads >= 2 && MsSinceStart() - g_first_frame_ms > g_play_ms)
        return INT_MAX;
    return g_get_time(stream);
}

int RunShow()
{
    LoadingWindow loading;
    std::size_t size = 0;
    const void* picture = Resource(kBitmapType, "255", size);
    loading.start(picture, size);

    DemoPlayer player;
    player.LoadPluginFolder("plugins");
    const void* fmod = Resource(kModuleType, "fmod.so", size);
    platform::Module* module = fmod ? platform::LoadModuleFromMemory(fmod, size) : nullptr;
    if (!module || !BindFmodFromMemory(module))
        return 1;
    for (const PluginClass::ClassDescC* desc : StartupClassDescs())
        player.RegisterClassDesc(desc);
    for (const char* name : {"blurplugin.so", "plasma.so"})
        LoadPluginResource(name, player);
    if (!player.Init(nullptr, false))
        return 1;
    player.SetResolution(640, 480);
    player.SetProgressCallback(PostLoadProgress);
    const void* music = Resource(kMusicType, "music", size);
    player.SetMusicData(music, static_cast<int32_t>(size));
    const void* demo = Resource(kDemoType, "demo", size);
    if (player.LoadDocumentFromMemory(demo, static_cast<int32_t>(size)) != 0)
        return 1;
    loading.stop();

    g_get_time = FmodEntries().streamGetTime;
    FmodEntries().streamGetTime = ShowClock;
    player.Run();
    return g_first_frame_ms > 0.0 ? 0 : 1;
}

// Bytes the allocator has handed out, and the resident bytes.
struct Footprint {
    double heap = 0.0;
    double resident = 0.0;
};

Footprint Measure()
{
    Footprint f;
    const struct mallinfo2 info = mallinfo2();
    f.heap = double(info.uordblks + info.hblkhd);
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        long pages = 0, resident = 0;
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) == 2)
            f.resident = double(resident) * double(sysconf(_SC_PAGESIZE));
        std::fclose(statm);
    }
    return f;
}

// What a first push of every attribute takes, with a textured quad drawn beforehand.
Footprint g_attrib_level;

void DrawTexturedQuad()
{
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-0.5f, -0.5f);
    glTexCoord2f(1, 0);
    glVertex2f(0.5f, -0.5f);
    glTexCoord2f(1, 1);
    glVertex2f(0.5f, 0.5f);
    glTexCoord2f(0, 1);
    glVertex2f(-0.5f, 0.5f);
    glEnd();
}

int RunBare(bool draw)
{
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                          SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
        return 1;
    SDL_GL_SetSwapInterval(1);
    GLuint texture = 0;
    if (draw) {
        static unsigned char texels[128 * 128 * 4];
        for (std::size_t i = 0; i < sizeof texels; ++i)
            texels[i] = static_cast<unsigned char>(i * 7);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 128, 128, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    }
    for (bool first = true; first || MsSinceStart() - g_first_frame_ms < g_play_ms; first = false) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (draw)
            DrawTexturedQuad();
        SDL_GL_SwapWindow(window);
        if (first) {
            glFinish();
            g_first_frame_ms = MsSinceStart();
            if (draw) {
                const Footprint before = Measure();
                glPushAttrib(GL_ALL_ATTRIB_BITS);
                glFinish();
                const Footprint pushed = Measure();
                glPopAttrib();
                g_attrib_level = {pushed.heap - before.heap, pushed.resident - before.resident};
            }
        }
    }
    glDeleteTextures(1, &texture);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return 0;
}

// One side in a child process: its time to the first frame (from its standard output) and its
// peak resident memory.
struct Side {
    double first_frame_ms = 1e300;
    long peak_kb = LONG_MAX;
    Footprint attrib_level;
};

bool RunChild(const char* self, const char* side, double play_ms, Side& best)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string play = std::to_string(play_ms);
    char* argv[] = {const_cast<char*>(self), const_cast<char*>(side), play.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s side failed\n", side);
        return false;
    }
    double first_frame_ms = 0.0;
    Footprint attrib;
    std::sscanf(text.c_str(), "%lf %lf %lf", &first_frame_ms, &attrib.heap, &attrib.resident);
    best.first_frame_ms = std::min(best.first_frame_ms, first_frame_ms);
    best.peak_kb = std::min(best.peak_kb, usage.ru_maxrss);
    best.attrib_level = attrib;
    return true;
}

double Mb(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    g_start = Clock::now();
    if (argc == 3) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        g_play_ms = std::atof(argv[2]);
        const int result = std::strcmp(argv[1], "--show") == 0 ? RunShow()
                                                                : RunBare(std::strcmp(argv[1], "--draw") == 0);
        std::printf("%.3f %.0f %.0f\n", g_first_frame_ms, g_attrib_level.heap, g_attrib_level.resident);
        return result;
    }
    const char* self = "/proc/self/exe";
    Side show, bare, draw;
    for (int round = 0; round < kRounds; ++round)
        if (!RunChild(self, "--bare", kShortPlayMs, bare) || !RunChild(self, "--draw", kShortPlayMs, draw) ||
            !RunChild(self, "--show", kShortPlayMs, show))
            return 1;
    std::printf("best of %d, each in its own process\n", kRounds);
    std::printf("time to the first frame: show %.1f ms, bare SDL window, context and first swap %.1f ms; "
                "ratio %.2f\n",
                show.first_frame_ms, bare.first_frame_ms, show.first_frame_ms / bare.first_frame_ms);
    std::printf("peak memory while playing 5 s: show %.1f MB, bare SDL/OpenGL program %.1f MB; %.1f MB above it\n",
                show.peak_kb / 1024.0, bare.peak_kb / 1024.0, (show.peak_kb - bare.peak_kb) / 1024.0);
    std::printf("  the bare program drawing a textured quad: %.1f MB, %.1f MB above the bare one: the driver's "
                "own cost of drawing anything\n",
                draw.peak_kb / 1024.0, (draw.peak_kb - bare.peak_kb) / 1024.0);
    std::printf("  one level of the driver's attribute stack: %.2f MB allocated, %.2f MB of it resident\n",
                Mb(draw.attrib_level.heap), Mb(draw.attrib_level.resident));

    // The whole show once, the bare program for as long as it took.
    Side whole, whole_bare;
    const auto started = Clock::now();
    if (!RunChild(self, "--show", HUGE_VAL, whole))
        return 1;
    const double show_ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    if (!RunChild(self, "--bare", show_ms, whole_bare))
        return 1;
    std::printf("peak memory over the whole show (%.0f s): show %.1f MB, bare SDL/OpenGL program %.1f MB; "
                "%.1f MB above it\n",
                show_ms / 1000.0, whole.peak_kb / 1024.0, whole_bare.peak_kb / 1024.0,
                (whole.peak_kb - whole_bare.peak_kb) / 1024.0);
    std::printf("  %.1f MB above the bare program drawing a textured quad\n",
                (whole.peak_kb - whole_bare.peak_kb - (draw.peak_kb - bare.peak_kb)) / 1024.0);
    return 0;
}
