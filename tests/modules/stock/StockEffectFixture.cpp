/*
 * Loads effect modules, sets their parameters, and renders them into a window whose pixels are
 * returned for checking. A test opens the device before it asks for a frame, since Frame uses the
 * device, device set and window size that OpenDevice stores; TearDown then deletes the set.
 * Parameter changes go through one lookup by id, which reports a test failure when nothing
 * matches. Saving and loading needs no device and passes through a chunk held in memory.
 */
#include "tests/modules/stock/StockEffectFixture.h"

#include "kit/core/ChunkWriterC.h"
#include "kit/core/ClassDescC.h"
#include "kit/core/ColorParamC.h"
#include "kit/core/FloatParamC.h"
#include "kit/core/ParamGroupC.h"
#include "startup/modules/LoadPlugin.h"
#include "startup/player/MemoryDocumentReader.h"

#include <GL/gl.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <map>
#include <string>

EffectPluginC* StockEffectTest::CreateEffect(const char* module)
{
    static std::map<std::string, const PluginClass::ClassDescC*> loaded;
    // A reference to the map slot, so the callback below fills the cache directly. Later calls
    // reuse the description and just create another effect; after a load that registered nothing
    // the slot stays null and the next call tries again.
    const PluginClass::ClassDescC*& desc = loaded[module];
    if (!desc)
        LoadPluginResource(module, [&desc](const PluginClass::ClassDescC* d) { desc = d; });
    // The cast gives null when the registered class creates something other than an effect.
    return desc ? dynamic_cast<EffectPluginC*>(desc->create()) : nullptr;
}

namespace {

// What the OpenGL driver allocates while it starts and stops is its own, and a driver unloaded at exit cannot
// be named in a leak suppression.
struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    // The leak checker ignores what this thread allocates until the matching enable, so the
    // guard's scope decides what is exempt.
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
#else
    DriverAllocations() {}
#endif
};

} // namespace

bool StockEffectTest::OpenDevice(int width, int height, const Rect2C& layout)
{
    m_device = new GraphicsDeviceC;
    m_devices = new DeviceSetC;
    m_devices->add(m_device);
    // Placed after the two allocations above, which therefore stay under leak checking while the
    // driver start in init does not.
    DriverAllocations driver;
    if (!m_device->init(nullptr, nullptr, 123, DEVICE_MODE_WINDOWED, width, height, 0, nullptr))
        return false;
    m_device->get_viewport()->set_layout(layout);
    m_device->get_viewport()->set_view(layout);
    m_width = width;
    m_height = height;
    return true;
}

void StockEffectTest::TearDown()
{
    DriverAllocations driver;
    // Only the set is deleted here; the device was added to it in OpenDevice. In a test that
    // opened no device the pointer is null and the delete does nothing.
    delete m_devices;
}

ParamC* StockEffectTest::Param(EffectPluginC* effect, int32_t id)
{
    ParamGroupC* group = effect->get_group(0);
    for (int32_t i = 0; group && i < group->get_param_count(); ++i)
        if (group->get_param(i)->get_id() == id)
            return group->get_param(i);
    // Reached for an unknown id and also when the effect has no group 0. The failure doesn't end
    // the test, so callers must cope with the null.
    ADD_FAILURE() << "no parameter " << id;
    return nullptr;
}

void StockEffectTest::SetFloat(EffectPluginC* effect, int32_t id, float value)
{
    // A null from Param fails the cast too, so an unknown id reports two failures: the missing
    // parameter and the wrong type.
    if (auto* p = dynamic_cast<FloatParamC*>(Param(effect, id)))
        p->set_val(0, value);
    else
        ADD_FAILURE() << "parameter " << id << " is not a float";
}

void StockEffectTest::SetColour(EffectPluginC* effect, int32_t id, const RgbaC& value)
{
    if (auto* p = dynamic_cast<ColorParamC*>(Param(effect, id)))
        p->set_val(0, value);
    else
        ADD_FAILURE() << "parameter " << id << " is not a colour";
}

uint32_t StockEffectTest::SaveAndLoad(EffectPluginC* from, EffectPluginC* to)
{
    ChunkWriterC writer;
    writer.open_memory("FX", 2);
    writer.begin_chunk(1, 1);
    from->save(&writer);
    writer.end_chunk();
    // The writer is closed before its bytes are taken, and being declared before the reader it is
    // destroyed after it.
    EXPECT_EQ(writer.close(), IO_OK);
    MemoryDocumentReader reader(nullptr);
    // The tag and number must match those given to open_memory.
    EXPECT_EQ(reader.OpenMemory(writer.get_data(), static_cast<int32_t>(writer.get_size()), "FX", 2), IO_OK);
    EXPECT_EQ(reader.open_chunk(), IO_OK);
    return to->load(&reader);
}

void StockEffectTest::FillPixels(int x, int y, int width, int height, float r, float g, float b)
{
    glEnable(GL_SCISSOR_TEST);
    // glClear obeys the scissor box but not blending, shaders or transforms, which is why the
    // colour lands unaltered. The box counts y from the bottom of the window.
    glScissor(x, y, width, height);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

std::vector<uint8_t> StockEffectTest::Frame(EffectPluginC* effect, double seconds, const std::function<void()>& paint)
{
    DriverAllocations driver; // the driver also builds state of its own on first use
    m_device->make_current();
    m_device->begin_frame();
    m_device->clear(DEVICE_CLEAR_ALL, RgbaC(0, 0, 0, 1), 1.0f, 0);
    if (paint)
        paint();
    // The paint callback ran before this push, so the effect starts from whatever state it left;
    // the pop afterwards brings that state back.
    m_device->push_state();
    effect->render(static_cast<int32_t>(m_time_base.to_ticks(seconds, 1.0)), m_devices, &m_time_base);
    m_device->pop_state();
    std::vector<uint8_t> pixels(std::size_t(m_width) * m_height * 4);
    // Rows are packed without padding, as the index arithmetic in Pixel expects. Row 0 is the
    // bottom of the window.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    m_device->end_frame();
    return pixels;
}
