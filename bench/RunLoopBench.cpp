// The run loop's own cost per frame: the player's loop drawing K quads (one effect each) against
// a bare SDL/OpenGL loop that clears and draws the same quads, in one process. Both sides time the
// same stretch, from the first frame to the GPU finished after the last swap; window, context and
// effect set-up and shutdown stay outside it. Prints both and the ratio. Headless by default
// (SDL's offscreen driver).
#include "kit/core/ClassDescC.h"
#include "kit/core/CompositionC.h"
#include "kit/core/DocumentWriterC.h"
#include "kit/core/EffectLayerC.h"
#include "kit/core/EffectPluginC.h"
#include "kit/gl/OpenGLDeviceDesc.h"
#include "platform/MessageBox.h"
#include "startup/fmod/FmodBinding.h"
#include "startup/player/DemoPlayer.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr int kQuads = 64;
constexpr int kFrames = 2000;
constexpr int kRounds = 9; // best of: a shared machine is noisy

using Clock = std::chrono::steady_clock;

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

double raw_loop_ms()
{
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("raw", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "raw loop: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_GL_SetSwapInterval(1);
    glFinish();
    const auto start = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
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
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ms;
}

// One quad per effect, drawn with the matrices the device sets up for the frame.
constexpr ClassKeyC kQuadId(0xBE4C0001, 1);
class QuadEffect : public EffectPluginC
{
public:
    PluginObjectC* create() override { return new QuadEffect; }
    EditableC* create_from(EditableC*) override { return nullptr; }
    ClassKeyC get_class_id() const override { return kQuadId; }
    const char* get_class_name() const override { return "Quad"; }
    void render(int32_t, DeviceSetC*, TimeBaseC*) override { draw_quad(std::atoi(get_name())); }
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

// A music clock that moves one millisecond, one tick here, per frame. Starting the music starts the
// timed stretch; the read that ends the show finishes the GPU and ends it.
int g_music_ms = 0;
Clock::time_point g_loop_start, g_loop_end;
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
        glFinish();
        g_loop_start = Clock::now();
        return 1;
    };
    e.streamGetTime = [](FSOUND_STREAM*) {
        if (g_music_ms == kFrames) {
            glFinish();
            g_loop_end = Clock::now();
        }
        return g_music_ms++;
    };
    e.streamStop = [](FSOUND_STREAM*) -> fmod_api::Byte { return 1; };
    e.setPan = [](int, int) -> fmod_api::Byte { return 1; };
}

double player_loop_ms()
{
    CompositionC composition;
    composition.set_size(kWidth, kHeight);
    composition.set_tempo(58.59375, 4, 4);  // 1000 ticks a second
    composition.set_length(kFrames);
    composition.set_background({0.1f, 0.1f, 0.2f, 1.0f});
    auto* layer = new EffectLayerC;
    layer->get_segments()->add_segment(0, kFrames);
    for (int i = 0; i < kQuads; ++i) {
        auto* quad = new QuadEffect;
        quad->set_name(std::to_string(i).c_str());
        quad->get_segments()->add_segment(0, kFrames);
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
    return std::chrono::duration<double, std::milli>(g_loop_end - g_loop_start).count();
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

    double raw = 1e300, loop = 1e300;
    for (int r = 0; r < kRounds; ++r) {
        raw = std::min(raw, raw_loop_ms());
        loop = std::min(loop, player_loop_ms());
    }
    std::filesystem::remove_all(state);
    const double raw_frame = raw / kFrames, loop_frame = loop / kFrames;
    std::printf("%d frames of %d quads at %dx%d, best of %d\n", kFrames, kQuads, kWidth, kHeight, kRounds);
    std::printf("raw SDL/OpenGL loop: %8.4f ms per frame\n", raw_frame);
    std::printf("player's run loop:   %8.4f ms per frame\n", loop_frame);
    std::printf("ratio loop / raw:    %8.3f\n", loop_frame / raw_frame);
    return 0;
}
