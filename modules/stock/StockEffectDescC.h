#pragma once

// Header-only pieces shared by the two stock effect modules. A module links nothing of the kit, so
// everything here is inline and the kit's own code comes from the program that loads the module.

#include "kit/core/ClassDescC.h"
#include "kit/core/DeviceDriverC.h"
#include "kit/core/DeviceSetC.h"
#include "kit/gl/ViewportC.h"

#define GD_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

// The descriptor of a module's one effect class: Effect provides CLASS_ID, CLASS_NAME and
// DESCRIPTION.
template <class Effect>
class StockEffectDescC final : public PluginClass::ClassDescC
{
public:
    PluginObjectC* create() const override { return new Effect; }
    int32_t get_class_type() const override { return PluginClass::CLASS_TYPE_EFFECT; }
    ClassKeyC get_class_id() const override { return Effect::CLASS_ID; }
    ClassKindC get_class_kind() const override { return CLASS_KIND_EFFECT; }
    const char* get_name() const override { return Effect::CLASS_NAME; }
    const char* get_description() const override { return Effect::DESCRIPTION; }
    const char* get_author() const override { return "Glimmerdusk"; }
    // Both draw with OpenGL through the kit's device.
    int32_t get_required_device_count() const override { return 1; }
    ClassKeyC get_required_device(int32_t i) const override
    {
        return i == 0 ? OPENGL_DEVICE_CLASS_ID : ClassKeyC();
    }
};

// The viewport of the document's OpenGL device, or null without one.
inline ViewportC* find_viewport(DeviceSetC* devices)
{
    DeviceDriverC* device = devices ? devices->find_by_id(OPENGL_DEVICE_CLASS_ID) : nullptr;
    return device ? static_cast<ViewportC*>(device->query_interface(CLASS_KIND_VIEWPORT)) : nullptr;
}

// The module interface (API version 7) of a module with the single class Effect.
#define GD_STOCK_EFFECT_MODULE(Effect, dllName)                                                  \
    namespace {                                                                                  \
    const StockEffectDescC<Effect> g_effect_desc;                                                \
    }                                                                                            \
    GD_MODULE_EXPORT int32_t get_api_version() { return KIT_API_VERSION; }                       \
    GD_MODULE_EXPORT int32_t get_classdesc_count() { return 1; }                                 \
    GD_MODULE_EXPORT const PluginClass::ClassDescC* get_classdesc(int32_t i)                     \
    {                                                                                            \
        return i == 0 ? &g_effect_desc : nullptr;                                               \
    }                                                                                            \
    GD_MODULE_EXPORT const char* get_dll_name() { return dllName; }
