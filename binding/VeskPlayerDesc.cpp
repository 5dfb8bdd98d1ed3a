#include "binding/VeskPlayerDesc.h"

namespace Vesk {

const OpenGLPluginDesc VeskPlayerDesc({
    PluginClass::CLASS_TYPE_EFFECT, ClassKeyC(0x0A492400, 0x53754F00), CLASS_KIND_EFFECT,
    "Vesk Player", "Vesk Player", "res://engine_help.html",
    {}, nullptr,
});

} // namespace Vesk
