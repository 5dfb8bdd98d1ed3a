/*
 * Runs the show: prepares the document, opens the devices, then draws frames until the
 * composition's length is reached or an end message arrives. Run chains the steps, and a caller
 * with its own clock can use them in the same order: PrepareShow, StartDevices, DrawFrame as often
 * as needed, EndShow. Time passes from milliseconds to ticks in TicksAt, then to layer time and
 * effect time in render_layers. StartDevices and DrawFrame use the composition unchecked, so
 * PrepareShow must have succeeded first.
 */
#include "startup/player/DemoPlayer.h"

#include "kit/core/CompositionC.h"
#include "kit/core/DeviceSetC.h"
#include "kit/core/EffectLayerC.h"
#include "kit/core/EffectPluginC.h"
#include "kit/core/SegmentListC.h"
#include "kit/core/TimeBaseC.h"
#include "kit/gl/GraphicsDeviceC.h"
#include "platform/MessageBox.h"

#include <cmath>
#include <limits>
#include <new>

namespace {

constexpr int32_t DEVICE_CHILD_ID = 123;
constexpr uint32_t CLEAR_FLAGS = DEVICE_CLEAR_ALL;

// Milliseconds to ticks, truncated toward zero; saturates instead of overflowing.
int32_t to_ticks(int32_t ms, double ticks_per_second)
{
    const double ticks = std::trunc(double(ms) * ticks_per_second * 0.001);
    // Only NaN differs from itself. It must be caught here because it would pass both range tests
    // below, and converting it to an integer is undefined.
    if (!(ticks == ticks))
        return 0;
    if (ticks >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (ticks <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(ticks);
}

// Last layer first, last effect first, so layer 0 and effect 0 end up on top. An effect is tested
// and drawn at its layer's local time, and draws at its own local time.
void render_layers(CompositionC* composition, int32_t ticks, DeviceSetC* devices, TimeBaseC* time_base)
{
    for (int32_t i = composition->get_layer_count() - 1; i >= 0; --i) {
        EffectLayerC* layer = composition->get_layer(i);
        SegmentListC* segments = layer ? layer->get_segments() : nullptr;
        // A layer without segments is never drawn, and an inactive one hides its effects whatever
        // their own segments say.
        if (!segments || !segments->is_active(ticks))
            continue;
        // Offsets add up: at tick 1500, a layer offset of 1000 gives layer time 500; an effect
        // offset of 200 then makes the effect draw at 300, though its activity is tested at 500.
        const int32_t layer_ticks = ticks - segments->get_offset();
        for (int32_t j = layer->get_effect_count() - 1; j >= 0; --j) {
            EffectPluginC* effect = layer->get_effect(j);
            SegmentListC* own = effect ? effect->get_segments() : nullptr;
            if (own && own->is_active(layer_ticks))
                effect->render(layer_ticks - own->get_offset(), devices, time_base);
        }
    }
}

} // namespace

int32_t DemoPlayer::TicksAt(int32_t ms) const
{
    if (m_composition == nullptr)
        return 0;
    // With timing_a 4 and 120 beats per minute this is 4 * 120 * 256 / 60 = 2048 ticks a second,
    // so 1500 ms gives tick 3072.
    return to_ticks(ms, double(m_composition->get_timing_a()) * m_composition->get_bpm() * 256.0 / 60.0);
}

bool DemoPlayer::PrepareShow()
{
    if (m_composition == nullptr || m_file_list == nullptr)
        return false;
    // If this allocation fails the pointer is null and the show still goes on; DrawFrame tests it
    // before use.
    m_time_base = new (std::nothrow)
        TimeBaseC(m_composition->get_bpm(), m_composition->get_timing_a(), m_composition->get_timing_b());
    // StartDevices hands m_document_init to each device's init, so it must be filled before then.
    m_document_init.set_composition(m_composition);
    m_document_init.set_file_list(m_file_list);
    m_document_init.set_device_set(m_device_set);
    return true;
}

GraphicsDeviceC* DemoPlayer::StartDevices()
{
    for (int32_t i = 0; m_device_set != nullptr && i < m_device_set->get_count(); ++i) {
        DeviceDriverC* driver = m_device_set->get(i);
        if (driver == nullptr || driver->get_class_kind() != CLASS_KIND_GRAPHICS_DEVICE)
            continue;
        auto* device = dynamic_cast<GraphicsDeviceC*>(driver);
        if (device == nullptr)
            continue;
        const int32_t width = m_composition->get_width(), height = m_composition->get_height();
        const int32_t depth = get_desktop_color_depth();
        // Not every driver need offer a viewport; where there is one, layout and view both cover
        // the composition's full size before the device is opened.
        if (auto* viewport = static_cast<ViewportC*>(driver->query_interface(CLASS_KIND_VIEWPORT))) {
            const Rect2C layout(0.0f, 0.0f, float(width), float(height));
            viewport->set_layout(layout);
            viewport->set_view(layout);
        }
        if (m_fullscreen) {
            // One missing dimension discards both, so the composition's proportions are kept. The
            // result is stored and applies to further devices too.
            if (m_fullscreen_width == 0 || m_fullscreen_height == 0) {
                m_fullscreen_width = width;
                m_fullscreen_height = height;
            }
            if (!device->init(g_instance_handle, nullptr, DEVICE_CHILD_ID, DEVICE_MODE_FULLSCREEN, m_fullscreen_width,
                              m_fullscreen_height, depth, &m_document_init)) {
                platform::ShowMessageBox("Error", "Could not initialise graphics device (init fullscreen).",
                                         platform::MessageBoxIcon::None);
                return nullptr;
            }
        } else if (!device->init(g_instance_handle, nullptr, DEVICE_CHILD_ID, DEVICE_MODE_WINDOWED, width, height,
                                 depth, &m_document_init)) {
            platform::ShowMessageBox("Error", "Could not initialise graphics device (init windowed).",
                                     platform::MessageBoxIcon::None);
            return nullptr;
        }
    }

    // Runs after the device loop, since effects and importables receive the device set and need
    // its devices opened. A failed device returns earlier, leaving them uninitialised.
    InitEffects(1);

    DeviceDriverC* found = m_device_set ? m_device_set->find_by_kind(CLASS_KIND_GRAPHICS_DEVICE) : nullptr;
    return dynamic_cast<GraphicsDeviceC*>(found);
}

void DemoPlayer::DrawFrame(GraphicsDeviceC* device, int32_t ticks)
{
    if (m_time_base != nullptr)
        m_time_base->set_run_flag(1);
    device->make_current();
    device->begin_frame();
    device->clear(CLEAR_FLAGS, m_composition->get_background(), 1.0f, 0);
    // The effects draw between push_state and pop_state, which must stay paired around
    // render_layers.
    device->push_state();
    render_layers(m_composition, ticks, m_device_set, m_time_base);
    device->pop_state();
    device->end_frame();
}

void DemoPlayer::EndShow()
{
    // Same order as the destructor: the document before the devices it was initialised with.
    // Clearing the pointers lets the destructor run later without freeing them again.
    ReleaseDocument();
    delete m_device_set;
    delete m_time_base;
    m_device_set = nullptr;
    m_time_base = nullptr;
    // It still points to the objects just released, so it is reset to an empty one.
    m_document_init = DocumentInitC();
}

int32_t DemoPlayer::Run()
{
    if (!PrepareShow())
        return -1;
    // The result is ignored on purpose of the clock: without an open stream, GetTime counts from
    // the high-resolution counter and the show runs silently.
    InitMusic();
    GraphicsDeviceC* device = StartDevices();
    if (device == nullptr)
        return -1;

    StartMusic();
    const int32_t end = m_composition->get_length();
    DeviceMessageC msg;
    for (;;) {
        DeviceWindowC* window = device->get_window();
        // Waiting messages are taken one by one before the next frame is drawn. The end message is
        // dispatched like the others and then leaves the loop.
        if (window != nullptr && window->peek_message(msg)) {
            window->dispatch_message(msg);
            if (msg.message == DEVICE_MSG_END_SHOW)
                break;
            continue;
        }
        const int32_t ticks = TicksAt(GetTime());
        // The end is exclusive: a length of 2048 draws tick 2047 at the latest.
        if (ticks >= end)
            break;
        DrawFrame(device, ticks);
        device->present();
    }

    // The stream is stopped while still open; ShutdownMusic then closes it along with the library.
    StopMusic();
    EndShow();
    ShutdownMusic();
    return 0;
}
