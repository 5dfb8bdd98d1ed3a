/*
 * Sets up the player and tears it down. Callers register classes, call Init, then hand over the
 * resolution, music and progress callback as plain settings that the loading, music and show code
 * read later. The registry filled here creates the objects a document names, so classes must be
 * registered before that document is loaded. InitEffects runs once the devices are up.
 * ReleaseDocument is shared by loading, EndShow and the destructor.
 */
#include "startup/player/DemoPlayer.h"

#include "kit/core/CompositionC.h"
#include "kit/core/DeviceSetC.h"
#include "kit/core/EffectLayerC.h"
#include "kit/core/EffectPluginC.h"
#include "kit/core/FileHandleC.h"
#include "kit/core/FileListC.h"
#include "kit/core/ImportableC.h"
#include "kit/core/StockClasses.h"
#include "kit/core/TimeBaseC.h"
#include "startup/ResourceFiles.h"

#include <iterator>
#include <new>

void* g_instance_handle = nullptr;

DemoPlayer::DemoPlayer() = default;

// The document goes first, while the device set its effects were initialised with still exists.
// After EndShow the pointers are null and nothing is freed twice.
DemoPlayer::~DemoPlayer()
{
    ReleaseDocument();
    delete m_device_set;
    delete m_time_base;
}

void DemoPlayer::ReleaseDocument()
{
    if (m_composition != nullptr) {
        m_composition->release();
        m_composition = nullptr;
    }
    if (m_file_list != nullptr) {
        m_file_list->release();
        m_file_list = nullptr;
    }
}

void DemoPlayer::RegisterClassDesc(const PluginClass::ClassDescC* desc)
{
    m_registry.add_internal_class(desc);
}

void DemoPlayer::LoadPluginFolder(const char* folder)
{
    // The player's own modules are loaded by name where they belong; as plug-ins their classes
    // would register twice.
    m_registry.load_plugins(folder, {std::begin(kModuleFiles), std::end(kModuleFiles)});
}

bool DemoPlayer::Init(void* instance, bool fullscreen)
{
    m_fullscreen = fullscreen;
    g_instance_handle = instance;
    // A second Init, or one after ReadDocument has made a device set, keeps the set and its
    // drivers.
    if (m_device_set == nullptr) {
        m_device_set = new (std::nothrow) DeviceSetC();
    }
    m_registry.add_internal_class(get_stock_scene_desc());
    m_registry.add_internal_class(get_stock_scene_to_image_desc());
    m_registry.add_internal_class(get_stock_scene_effect_desc());
    // Without a device set nothing can be loaded or shown; say so instead of failing later.
    return m_device_set != nullptr;
}

// If either value is 0, StartDevices replaces both with the composition's size: 1024 by 0 does not
// keep the 1024. Windowed shows ignore them.
void DemoPlayer::SetResolution(int32_t width, int32_t height)
{
    m_fullscreen_width = width;
    m_fullscreen_height = height;
}

// Only the pointer is kept, so the block must stay valid after this call. InitMusic prefers it to
// the document's music file name.
void DemoPlayer::SetMusicData(const void* data, int32_t size)
{
    m_music_data = data;
    m_music_size = size;
}

void DemoPlayer::SetProgressCallback(ProgressCallback callback)
{
    m_progress = callback;
}

void DemoPlayer::InitEffects(int32_t reason)
{
    if (m_composition == nullptr) {
        return;
    }
    // This time base lives on the stack, so the pointer handed to initialize is valid only until
    // InitEffects returns.
    TimeBaseC time_base(m_composition->get_bpm(), m_composition->get_timing_a(), m_composition->get_timing_b());
    for (int32_t i = 0; i < m_composition->get_layer_count(); ++i) {
        EffectLayerC* layer = m_composition->get_layer(i);
        for (int32_t j = 0; layer != nullptr && j < layer->get_effect_count(); ++j) {
            if (EffectPluginC* effect = layer->get_effect(j)) {
                effect->initialize(reason, m_device_set, &time_base);
            }
        }
    }
    for (int32_t i = 0; m_file_list != nullptr && i < m_file_list->get_count(); ++i) {
        FileHandleC* handle = m_file_list->get(i);
        if (ImportableC* importable = handle ? handle->get_importable() : nullptr) {
            importable->initialize(reason, m_device_set, &time_base);
        }
    }
}
