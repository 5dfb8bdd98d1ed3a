/*
 * Describes the player effect to the plugin host, with a factory that makes a new effect on each
 * call.
 */
#include "binding/VeskPlayerDesc.h"

#include "binding/VeskPlayerEffect.h"

namespace Vesk {

const OpenGLPluginDesc VeskPlayerDesc({
    PluginClass::CLASS_TYPE_EFFECT, VeskPlayerEffect::CLASS_ID, CLASS_KIND_EFFECT,
    "Vesk Player", "Vesk Player", "res://engine_help.html",
    {}, []() -> PluginObjectC* { return new VeskPlayerEffect; },
});

} // namespace Vesk
