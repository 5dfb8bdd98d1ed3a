/*
 * Plays short documents through DemoPlayer::Run against a scripted music clock and checks what
 * gets drawn. Most tests build a Composition with add_layer and add_effect, set the clock and call
 * play, which writes the document to memory, loads it into a new player and runs it. The recording
 * effects append their name and local ticks to g_renders and then call g_on_render. That hook
 * moves the music time on from inside the frame, which is what normally brings a run to its end.
 */
#include "startup/player/DemoPlayer.h"

#include "kit/core/ClassDescC.h"
#include "kit/core/CompositionC.h"
#include "kit/core/DocumentWriterC.h"
#include "kit/core/EffectLayerC.h"
#include "kit/core/EffectPluginC.h"
#include "kit/gl/OpenGLDeviceDesc.h"
#include "platform/MessageBox.h"
#include "platform/ModuleLoader.h"
#include "tests/modules/TempDir.h"
#include "tests/startup/BoxIcons.h"
#include "tests/startup/fmod/FakeFmod.h"
#include "tests/startup/player/FakeClasses.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// What the recording effects saw, in the order they were drawn.
struct Render {
    std::string name;
    int32_t ticks;
    bool operator==(const Render&) const = default;
};
// Globals, because the player makes the effects that draw from the descriptor on loading, and a
// test has no pointer to them.
std::vector<Render> g_renders;
std::function<void()> g_on_render;

// Reported by both the effect that is written into the document and the descriptor, so the player
// can match the two when it loads.
constexpr ClassKeyC kRecordingId(0x7E570001, 0x00000001);

// Draws nothing; records its name and local time, then lets the test act inside the frame.
class RecordingEffect : public EffectPluginC
{
public:
    PluginObjectC* create() override { return new RecordingEffect; }
    EditableC* create_from(EditableC*) override { return nullptr; }
    ClassKeyC get_class_id() const override { return kRecordingId; }
    const char* get_class_name() const override { return "Recording"; }
    void render(int32_t ticks, DeviceSetC*, TimeBaseC*) override
    {
        // Recorded before the hook runs, so g_renders.size() inside the hook already counts this
        // render.
        g_renders.push_back({get_name(), ticks});
        if (g_on_render)
            g_on_render();
    }
};

class RecordingDesc : public PluginClass::ClassDescC
{
public:
    PluginObjectC* create() const override { return new RecordingEffect; }
    int32_t get_class_type() const override { return PluginClass::CLASS_TYPE_EFFECT; }
    ClassKeyC get_class_id() const override { return kRecordingId; }
    ClassKindC get_class_kind() const override { return CLASS_KIND_EFFECT; }
    const char* get_name() const override { return "Recording"; }
} const kRecordingDesc;

// The end lies outside the span, and the offset is taken from the parent's time to give the local
// one: at tick 500 an offset of 100 gives 400.
struct Span {
    int32_t start, end, offset;
};

// The returned pointer lets effects be added after the composition has the layer. Layers added
// first lie on top and are drawn last.
EffectLayerC* add_layer(CompositionC& c, Span span)
{
    auto* layer = new EffectLayerC;
    layer->get_segments()->add_segment(span.start, span.end);
    layer->get_segments()->set_offset(span.offset);
    c.add_layer(layer);
    return layer;
}

// The effect's span counts in its layer's local time, not in the show's.
void add_effect(EffectLayerC* layer, const char* name, Span span)
{
    auto* effect = new RecordingEffect;
    effect->set_name(name);
    effect->get_segments()->add_segment(span.start, span.end);
    effect->get_segments()->set_offset(span.offset);
    layer->add_effect(effect);
}

constexpr Span kAlways{0, 1000000, 0};
const uint8_t kMusic[16] = {};

// A composition of 64 x 48 units that lasts `length` ticks of a millisecond each.
struct Composition {
    explicit Composition(int32_t length)
    {
        c.set_size(64, 48);
        c.set_tempo(58.59375, 4, 4);  // 256 x 58.59375 x 4 / 60 = 1000 ticks a second
        c.set_length(length);
    }
    CompositionC c;
};

// Runs the player with SDL's offscreen driver, a fake FMOD whose time field is the music clock,
// and a temporary directory for state.
class RunLoop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // m_driver stays empty if the variable was not set, and TearDown then removes it instead
        // of restoring it.
        if (const char* driver = std::getenv("SDL_VIDEODRIVER"))
            m_driver = driver;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("XDG_STATE_HOME", m_state.path().c_str(), 1);
        ASSERT_TRUE(test_support::BindFakeFmod(m_fmod));
        platform::SetMessageBoxObserver([this](const char* title, const char* text, platform::MessageBoxIcon icon) {
            // Checked for each box as it appears, so a wrong icon or an unlisted title fails even
            // a test that ignores m_boxes.
            ExpectBoxIcon(title, icon);
            m_boxes.push_back(std::string(title) + "|" + text);
        });
        g_renders.clear();
        g_on_render = nullptr;
    }

    void TearDown() override
    {
        // The observer captures this, so it must not outlive the fixture.
        platform::SetMessageBoxObserver({});
        g_on_render = nullptr;
        if (m_driver.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", m_driver.c_str(), 1);
    }

    // Writes the composition as a document with the OpenGL device, loads it and plays it on the
    // scripted music clock.
    int32_t play(CompositionC& composition, bool fullscreen = false, int32_t width = 0, int32_t height = 0)
    {
        DocumentWriterC writer;
        writer.open_memory();
        writer.write_composition(&composition);
        writer.write_device(OPENGL_DEVICE_CLASS_ID, "OpenGL Device Driver");
        EXPECT_EQ(writer.close(), 0u);

        DemoPlayer player;
        player.RegisterClassDesc(&OpenGLDeviceDesc);
        player.RegisterClassDesc(&kRecordingDesc);
        for (const PluginClass::ClassDescC* desc : m_extra)
            player.RegisterClassDesc(desc);
        EXPECT_TRUE(player.Init(nullptr, fullscreen));
        player.SetResolution(width, height);
        player.SetMusicData(kMusic, sizeof kMusic);
        EXPECT_EQ(player.LoadDocumentFromMemory(writer.get_data(), int32_t(writer.get_size())), 0);
        g_renders.clear();
        const int32_t result = player.Run();
        // Read while the player still exists, so it shows that Run lets go of these and not the
        // destructor.
        m_released = !player.GetComposition() && !player.GetFileList() && !player.GetDeviceSet() &&
                     !player.GetTimeBase();
        return result;
    }

    // Each frame is drawn at `ms`; the first render moves the clock to `next`.
    void clock(int32_t ms, int32_t next)
    {
        m_fmod.time = ms;
        // next is copied, since the hook runs after this call has returned. When next reaches the
        // show's length, the run draws a single frame.
        g_on_render = [this, next] { m_fmod.time = next; };
    }

    test_support::TempDir m_state;
    test_support::FakeFmod m_fmod;
    std::vector<std::string> m_boxes;
    std::vector<const PluginClass::ClassDescC*> m_extra;
    std::string m_driver;
    bool m_released = false;
};

} // namespace

TEST_F(RunLoop, DrawsLastLayerAndLastEffectFirstAtLocalTimes)
{
    Composition show(1000);
    EffectLayerC* top = add_layer(show.c, kAlways);
    add_effect(top, "top 0", kAlways);
    add_effect(top, "top 1", {0, 1000000, 5});
    EffectLayerC* below = add_layer(show.c, {0, 1000000, 100});
    add_effect(below, "below 0", {0, 1000000, 20});
    add_effect(below, "below 1", kAlways);
    clock(500, 1000);

    EXPECT_EQ(play(show.c), 0);
    // At show tick 500 the lower layer is at 500 - 100 = 400, and its first effect at 400 - 20 =
    // 380; top 1 is at 500 - 5 = 495. The hook moves the clock to 1000 during the first of these
    // renders, yet the rest keep to tick 500, so the time must hold for the whole frame.
    EXPECT_EQ(g_renders, (std::vector<Render>{{"below 1", 400}, {"below 0", 380}, {"top 1", 495}, {"top 0", 500}}));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(m_released);
}

TEST_F(RunLoop, TheMusicsMillisecondsBecomeTicksAtTheShowsTempo)
{
    // 120 bpm at timing A 4 is 2048 ticks a second; timing B plays no part.
    Composition show(1000000);
    show.c.set_tempo(120.0, 4, 3);
    add_effect(add_layer(show.c, kAlways), "frame", kAlways);
    // 1.5 seconds at 2048 ticks a second give tick 3072. The next time, 1000 seconds, is 2048000
    // ticks, past the length of 1000000.
    clock(1500, 1000000);
    EXPECT_EQ(play(show.c), 0);
    EXPECT_EQ(g_renders, (std::vector<Render>{{"frame", 3072}}));
}

TEST_F(RunLoop, EffectsTakePartOnlyWhileTheirLayerAndTheyAreActive)
{
    // Show tick 500; the tested layer's local time is 400.
    const struct {
        const char* what;
        Span layer, effect;
        bool drawn;
    } cases[] = {
        {"layer inactive, effect active", {600, 900, 100}, kAlways, false},
        {"layer ends at the tick", {0, 500, 100}, kAlways, false},
        {"effect active at the layer's time only", {0, 1000, 100}, {350, 450, 30}, true},
        {"effect active at the show's time only", {0, 1000, 100}, {450, 550, 0}, false},
    };
    for (const auto& c : cases) {
        Composition show(1000);
        // Drawn in each case, so its hook ends the run even when the tested effect stays out.
        add_effect(add_layer(show.c, kAlways), "top", kAlways);
        add_effect(add_layer(show.c, c.layer), "tested", c.effect);
        clock(500, 1000);
        EXPECT_EQ(play(show.c), 0) << c.what;
        // The layer added last is drawn first. In the third case its effect is at 400 - 30 = 370.
        std::vector<Render> want;
        if (c.drawn)
            want.push_back({"tested", 400 - c.effect.offset});
        want.push_back({"top", 500});
        EXPECT_EQ(g_renders, want) << c.what;
    }
}

TEST_F(RunLoop, LengthZeroEndsAtTheFirstFrame)
{
    Composition show(0);
    add_effect(add_layer(show.c, kAlways), "never", kAlways);
    // The clock never moves: tick 0 already meets a length of 0, so the run ends before anything
    // is drawn.
    clock(0, 0);
    EXPECT_EQ(play(show.c), 0);
    EXPECT_TRUE(g_renders.empty());
    EXPECT_EQ(std::count(m_fmod.calls.begin(), m_fmod.calls.end(), "Stop"), 1);
    EXPECT_TRUE(m_released);
}

TEST_F(RunLoop, EscOrCloseEndsTheShowWithNoFurtherFrame)
{
    using Fill = void (*)(SDL_Event&, Uint32);
    const struct {
        const char* what;
        Fill fill;
    } cases[] = {
        {"Esc", [](SDL_Event& e, Uint32 window) {
             e.type = SDL_KEYDOWN;
             e.key.windowID = window;
             e.key.keysym.sym = SDLK_ESCAPE;
         }},
        {"close", [](SDL_Event& e, Uint32 window) {
             e.type = SDL_WINDOWEVENT;
             e.window.windowID = window;
             e.window.event = SDL_WINDOWEVENT_CLOSE;
         }},
    };
    for (const auto& c : cases) {
        Composition show(1000);
        add_effect(add_layer(show.c, kAlways), "frame", kAlways);
        // The clock stays at 10, short of the length, so the message has to end the run.
        m_fmod.time = 10;
        g_on_render = [&] {
            if (g_renders.size() == 1) {
                SDL_Event e{};
                // The player's context is current while it draws, which gives the test the window
                // to address.
                c.fill(e, SDL_GetWindowID(SDL_GL_GetCurrentWindow()));
                SDL_PushEvent(&e);
            }
            if (g_renders.size() == 5)
                m_fmod.time = 1000;  // ends a run that ignored the message
        };
        EXPECT_EQ(play(show.c), 0) << c.what;
        EXPECT_EQ(g_renders.size(), 1u) << c.what;
        EXPECT_TRUE(m_released) << c.what;
    }
}

TEST_F(RunLoop, ADeviceThatCannotStartShowsItsBoxAndGivesMinusOne)
{
    // A null box marks a start that must succeed; otherwise Run has to give -1, show exactly that
    // box and draw nothing.
    const struct {
        const char* what;
        int32_t layout_w, layout_h;
        bool fullscreen;
        int32_t width, height;
        const char* box;
    } cases[] = {
        {"windowed, empty layout", 0, 48, false, 0, 0, "Error|Could not initialise graphics device (init windowed)."},
        {"fullscreen, no such mode", 64, 48, true, 100000, 100000,
         "Error|Could not initialise graphics device (init fullscreen)."},
        // With no resolution set the layout size is asked for, and no display has that one.
        {"fullscreen at the layout size", 100000, 100000, true, 0, 0,
         "Error|Could not initialise graphics device (init fullscreen)."},
        {"fullscreen that fits", 64, 48, true, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        m_boxes.clear();
        Composition show(1000);
        show.c.set_size(c.layout_w, c.layout_h);
        add_effect(add_layer(show.c, kAlways), "frame", kAlways);
        clock(10, 1000);
        const int32_t result = play(show.c, c.fullscreen, c.width, c.height);
        if (c.box) {
            EXPECT_EQ(result, -1) << c.what;
            EXPECT_EQ(m_boxes, std::vector<std::string>{c.box}) << c.what;
            EXPECT_TRUE(g_renders.empty()) << c.what;
        } else {
            EXPECT_EQ(result, 0) << c.what;
            EXPECT_TRUE(m_boxes.empty()) << c.what;
            EXPECT_EQ(g_renders.size(), 1u) << c.what;
        }
    }
}

TEST_F(RunLoop, WithoutADocumentNothingStarts)
{
    DemoPlayer player;
    ASSERT_TRUE(player.Init(nullptr, false));
    EXPECT_EQ(player.Run(), -1);
    // The result is -1 as for a failed device start, but here no box goes with it.
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(RunLoop, WithoutAGraphicsDeviceToDriveNothingIsDrawn)
{
    Composition show(1000);
    add_effect(add_layer(show.c, kAlways), "frame", kAlways);
    DocumentWriterC writer;
    writer.open_memory();
    writer.write_composition(&show.c);
    // A stand-in of the graphics kind that is no OpenGL device: the loop has nothing to draw with.
    writer.write_device(OPENGL_DEVICE_CLASS_ID, "OpenGL Device Driver");
    ASSERT_EQ(writer.close(), 0u);

    // Set up by hand because play registers the real OpenGL descriptor. The load has to succeed,
    // so that the -1 is Run's own answer.
    DemoPlayer player;
    player.RegisterClassDesc(fake_graphics_device_desc());
    player.RegisterClassDesc(&kRecordingDesc);
    ASSERT_TRUE(player.Init(nullptr, false));
    ASSERT_EQ(player.LoadDocumentFromMemory(writer.get_data(), int32_t(writer.get_size())), 0);
    clock(10, 1000);
    EXPECT_EQ(player.Run(), -1);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(g_renders.empty());
}

#ifdef GD_PLASMA_MODULE_PATH
TEST_F(RunLoop, ADocumentFromTheWriterPlaysItsBackgroundAndPlasma)
{
    // Never unloaded here, since the descriptor and the code of the effects it creates live in the
    // module.
    static platform::Module* plasma = platform::LoadModuleFromPath(GD_PLASMA_MODULE_PATH);
    ASSERT_NE(plasma, nullptr) << platform::LastModuleError();
    auto get_classdesc = platform::GetModuleFunction<GetClassDescFn>(plasma, "get_classdesc");
    ASSERT_NE(get_classdesc, nullptr);
    const PluginClass::ClassDescC* plasma_desc = get_classdesc(0);
    ASSERT_NE(plasma_desc, nullptr);
    m_extra.push_back(plasma_desc);

    const RgbaC background(0.0f, 1.0f, 1.0f, 1.0f);
    for (const bool with_plasma : {false, true}) {
        Composition show(1000);
        show.c.set_background(background);
        // The first layer is drawn last, so the probe's hook runs when the background and the
        // plasma are already there.
        add_effect(add_layer(show.c, kAlways), "probe", kAlways);
        if (with_plasma) {
            EffectLayerC* layer = add_layer(show.c, kAlways);
            auto* effect = static_cast<EffectPluginC*>(plasma_desc->create());
            effect->get_segments()->add_segment(0, 1000);
            layer->add_effect(effect);
        }
        unsigned char centre[4] = {};
        m_fmod.time = 250;
        g_on_render = [&] {
            // The middle of the 64 x 48 window, read inside the frame, since the back buffer's
            // content is undefined once the buffers are swapped.
            glReadPixels(32, 24, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
            m_fmod.time = 1000;
        };
        ASSERT_EQ(play(show.c), 0);
        ASSERT_EQ(g_renders.size(), 1u);
        if (!with_plasma) {
            EXPECT_EQ(centre[0], 0);
            EXPECT_EQ(centre[1], 255);
            EXPECT_EQ(centre[2], 255);
        } else {
            // The field lies between its two colours, (13, 26, 115) and (255, 166, 26).
            EXPECT_GE(centre[0], 11);
            // The bounds widen the range by 2 for rounding: 13 - 2 = 11, 166 + 2 = 168, 115 + 2 =
            // 117 and 26 - 2 = 24. Red needs no upper bound, as 255 is the most a byte holds, and
            // the bare background would fail here on its green of 255.
            EXPECT_LE(centre[1], 168);
            EXPECT_LE(centre[2], 117);
            EXPECT_GE(centre[2], 24);
        }
    }
}
#endif
