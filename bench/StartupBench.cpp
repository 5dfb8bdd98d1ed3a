// Start-up and memory benchmark (not a test). Each side runs in a process of its own:
//
//   show: what the program does once the settings dialog has been answered (windowed): the loading
//         window, the player with its modules and plug-ins, the show's document and music, and
//         then the show itself until its first frame is on screen, then 5 s more of playing;
//   bare: an SDL window, an OpenGL context and a first cleared frame swapped, drawn on for as long.
//
// Each side's time from its start to the first frame (GPU finished after the swap) and its peak
// resident memory are printed, best of five, with the ratio and the difference. The show's
// sound goes to SDL's dummy driver; SDL_VIDEODRIVER decides where the windows go (an X display
// by default, as a user sees it; "offscreen" for a headless run).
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
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 5;
constexpr double kPlayMs = 5000.0;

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
    if (g_reads >= 2 && MsSinceStart() - g_first_frame_ms > kPlayMs)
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

int RunBare()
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
    for (bool first = true; first || MsSinceStart() - g_first_frame_ms < kPlayMs; first = false) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        if (first) {
            glFinish();
            g_first_frame_ms = MsSinceStart();
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return 0;
}

// One side in a child process: its time to the first frame (from its standard output) and its
// peak resident memory.
struct Side {
    double first_frame_ms = 1e300;
    long peak_kb = LONG_MAX;
};

bool RunChild(const char* self, const char* side, Side& best)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(self), const_cast<char*>(side), nullptr};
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
    best.first_frame_ms = std::min(best.first_frame_ms, std::atof(text.c_str()));
    best.peak_kb = std::min(best.peak_kb, usage.ru_maxrss);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    g_start = Clock::now();
    if (argc == 2) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const int result = std::strcmp(argv[1], "--show") == 0 ? RunShow() : RunBare();
        std::printf("%.3f\n", g_first_frame_ms);
        return result;
    }
    Side show, bare;
    for (int round = 0; round < kRounds; ++round)
        if (!RunChild("/proc/self/exe", "--bare", bare) || !RunChild("/proc/self/exe", "--show", show))
            return 1;
    std::printf("best of %d, each in its own process\n", kRounds);
    std::printf("time to the first frame: show %.1f ms, bare SDL window, context and first swap %.1f ms; "
                "ratio %.2f\n",
                show.first_frame_ms, bare.first_frame_ms, show.first_frame_ms / bare.first_frame_ms);
    std::printf("peak memory while playing: show %.1f MB, bare SDL/OpenGL program %.1f MB; %.1f MB above it\n",
                show.peak_kb / 1024.0, bare.peak_kb / 1024.0, (show.peak_kb - bare.peak_kb) / 1024.0);
    return 0;
}
