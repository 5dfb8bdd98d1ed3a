// The run loop's own cost per frame: the player's loop drawing K quads (one effect each) against
// a bare SDL/OpenGL loop that clears and draws the same quads, in one process. Both sides draw in
// the device's own window and context (one pixel format, swap interval and size), time the same
// stretch, from the first frame to the GPU finished after the last swap, and leave window, context
// and effect set-up and shutdown outside it. The sides run in pairs, each pair in the other order
// from the one before; the figures are medians over the pairs, so a machine busy for a while slows
// both sides of a pair alike. Prints the wall time and the main thread's processor time per frame,
// the ratios and their spread: the offscreen driver's swap does not wait for the rasterizer, so the
// wall time is the rasterizer's, and the loop's own work shows in the processor time.
// Headless by default (SDL's offscreen driver).
#include "kit/core/ClassDescC.h"
#include "kit/core/CompositionC.h"
#include "kit/core/DocumentWriterC.h"
#include "kit/core/EffectLayerC.h"
#include "kit/core/EffectPluginC.h"
#include "kit/gl/DeviceWindowC.h"
#include "kit/gl/OpenGLDeviceDesc.h"
#include "platform/MessageBox.h"
#include "startup/fmod/FmodBinding.h"
#include "startup/player/DemoPlayer.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr int kQuads = 64;
constexpr int kWarmup = 100;  // untimed frames first: the driver builds its shaders on the first ones
constexpr int kFrames = 1000;
constexpr int kLength = kWarmup + kFrames;
constexpr int kPairs = 41;

using Clock = std::chrono::steady_clock;

// Wall and main-thread processor time at one point.
struct Mark {
    Clock::time_point wall;
    timespec cpu;
};
Mark mark()
{
    Mark m{Clock::now(), {}};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &m.cpu);
    return m;
}
// Milliseconds per frame from `a` to `b`.
struct Stretch {
    double wall, cpu;
};
Stretch per_frame(const Mark& a, const Mark& b)
{
    const double cpu = double(b.cpu.tv_sec - a.cpu.tv_sec) * 1e3 + double(b.cpu.tv_nsec - a.cpu.tv_nsec) * 1e-6;
    return {std::chrono::duration<double, std::milli>(b.wall - a.wall).count() / kFrames, cpu / kFrames};
}

void draw_quad(int i)
{
    const float x = -1.0f + 2.0f * float(i % 8) / 8.0f, y = -1.0f + 2.0f * float(i / 8) / 8.0f, s = 0.2f;
    glColor3f(float(i) / kQuads, 0.5f, 1.0f - float(i) / kQuads);
    glBegin(GL_QUADS);
    glVertex2f(x, y);
    glVertex2f(x + s, y);
    glVertex2f(x + s, y + s);
    glVertex2f(x, y + s);
    glEnd();
}

// The device's window and context; the frames themselves are bare SDL and OpenGL.
Stretch raw_loop()
{
    std::unique_ptr<DeviceWindowC> device(DeviceWindowC::create(DEVICE_MODE_WINDOWED, kWidth, kHeight, 0));
    SDL_Window* window = device ? SDL_GL_GetCurrentWindow() : nullptr;
    if (!window) {
        std::fprintf(stderr, "raw loop: %s\n", SDL_GetError());
        std::exit(1);
    }
    Mark start{};
    for (int f = 0; f < kLength; ++f) {
        if (f == kWarmup) {
            glFinish();
            start = mark();
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        for (int i = kQuads - 1; i >= 0; --i)
            draw_quad(i);
        SDL_GL_SwapWindow(window);
    }
    glFinish();
    return per_frame(start, mark());
}

// One quad per effect, drawn with the matrices the device sets up for the frame. The quad's number
// is the effect's name, read once: the bare loop has no names to parse.
constexpr ClassKeyC kQuadId(0xBE4C0001, 1);
class QuadEffect : public EffectPluginC
{
public:
    PluginObjectC* create() override { return new QuadEffect; }
    EditableC* create_from(EditableC*) override { return nullptr; }
    ClassKeyC get_class_id() const override { return kQuadId; }
    const char* get_class_name() const override { return "Quad"; }
    void render(int32_t, DeviceSetC*, TimeBaseC*) override
    {
        if (index_ < 0)
            index_ = std::atoi(get_name());
        draw_quad(index_);
    }

private:
    int index_ = -1;
};
class QuadDesc : public PluginClass::ClassDescC
{
public:
    PluginObjectC* create() const override { return new QuadEffect; }
    int32_t get_class_type() const override { return PluginClass::CLASS_TYPE_EFFECT; }
    ClassKeyC get_class_id() const override { return kQuadId; }
    ClassKindC get_class_kind() const override { return CLASS_KIND_EFFECT; }
    const char* get_name() const override { return "Quad"; }
} const kQuadDesc;

// A music clock that moves one millisecond, one tick here, per frame. The read of the first timed
// frame finishes the GPU and starts the stretch; the read that ends the show finishes it and ends it.
int g_music_ms = 0;
Mark g_loop_start, g_loop_end;
FSOUND_STREAM* const kStream = reinterpret_cast<FSOUND_STREAM*>(0x5EED);
void bind_frame_clock()
{
    FmodEntryPoints& e = FmodEntries();
    e.init = [](int, int, unsigned) -> fmod_api::Byte { return 1; };
    e.getError = [] { return 0; };
    e.close = [] {};
    e.streamOpenFile = [](const char*, unsigned, int) { return kStream; };
    e.streamClose = [](FSOUND_STREAM*) -> fmod_api::Byte { return 1; };
    e.streamPlay = [](int, FSOUND_STREAM*) { return 0; };
    e.streamSetTime = [](FSOUND_STREAM*, int ms) -> fmod_api::Byte {
        g_music_ms = ms;
        return 1;
    };
    e.streamGetTime = [](FSOUND_STREAM*) {
        if (g_music_ms == kWarmup) {
            glFinish();
            g_loop_start = mark();
        }
        if (g_music_ms == kLength) {
            glFinish();
            g_loop_end = mark();
        }
        return g_music_ms++;
    };
    e.streamStop = [](FSOUND_STREAM*) -> fmod_api::Byte { return 1; };
    e.setPan = [](int, int) -> fmod_api::Byte { return 1; };
}

Stretch player_loop()
{
    CompositionC composition;
    composition.set_size(kWidth, kHeight);
    composition.set_tempo(58.59375, 4, 4);  // 1000 ticks a second
    composition.set_length(kLength);
    composition.set_background({0.1f, 0.1f, 0.2f, 1.0f});
    auto* layer = new EffectLayerC;
    layer->get_segments()->add_segment(0, kLength);
    for (int i = 0; i < kQuads; ++i) {
        auto* quad = new QuadEffect;
        quad->set_name(std::to_string(i).c_str());
        quad->get_segments()->add_segment(0, kLength);
        layer->add_effect(quad);
    }
    composition.add_layer(layer);
    DocumentWriterC writer;
    writer.open_memory();
    writer.write_composition(&composition);
    writer.write_device(OPENGL_DEVICE_CLASS_ID, "OpenGL Device Driver");
    writer.close();

    DemoPlayer player;
    player.RegisterClassDesc(&OpenGLDeviceDesc);
    player.RegisterClassDesc(&kQuadDesc);
    player.Init(nullptr, false);
    static const char music[4] = {};
    player.SetMusicData(music, sizeof music);
    if (player.LoadDocumentFromMemory(writer.get_data(), int32_t(writer.get_size())) != 0) {
        std::fprintf(stderr, "player loop: the document does not load\n");
        std::exit(1);
    }
    if (player.Run() != 0) {
        std::fprintf(stderr, "player loop: the show does not run\n");
        std::exit(1);
    }
    return per_frame(g_loop_start, g_loop_end);
}

} // namespace

int main()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The call trail is part of the loop's cost; keep it out of the user's state folder.
    char state[] = "/tmp/glimmerdusk-bench-XXXXXX";
    if (!mkdtemp(state))
        return 1;
    setenv("XDG_STATE_HOME", state, 1);
    platform::SetMessageBoxObserver([](const char*, const char*) {});
    bind_frame_clock();

    raw_loop();  // the driver compiles its shaders once, for both sides
    std::vector<Stretch> raw, loop;
    for (int p = 0; p < kPairs; ++p) {
        if (p % 2 == 0) {
            raw.push_back(raw_loop());
            loop.push_back(player_loop());
        } else {
            loop.push_back(player_loop());
            raw.push_back(raw_loop());
        }
    }
    std::filesystem::remove_all(state);

    std::printf("%d frames of %d quads at %dx%d, medians of %d pairs\n", kFrames, kQuads, kWidth, kHeight, kPairs);
    const auto report = [&](const char* what, double Stretch::*field) {
        std::vector<double> r, l, ratio;
        for (int p = 0; p < kPairs; ++p) {
            r.push_back(raw[p].*field);
            l.push_back(loop[p].*field);
            ratio.push_back(l.back() / r.back());
        }
        for (std::vector<double>* v : {&r, &l, &ratio})
            std::sort(v->begin(), v->end());
        const auto at = [](const std::vector<double>& v, int quarter) { return v[(v.size() - 1) * quarter / 4]; };
        std::printf("%s per frame: raw SDL/OpenGL loop %.4f ms, player's run loop %.4f ms\n", what, at(r, 2),
                    at(l, 2));
        std::printf("  ratio loop / raw: %.3f (quartiles %.3f-%.3f, range %.3f-%.3f)\n", at(ratio, 2), at(ratio, 1),
                    at(ratio, 3), ratio.front(), ratio.back());
    };
    report("wall time", &Stretch::wall);
    report("main thread's processor time", &Stretch::cpu);
    return 0;
}
