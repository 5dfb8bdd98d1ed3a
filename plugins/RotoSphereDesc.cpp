#include "plugins/RotoSphereDesc.h"

const OpenGLPluginDesc RotoSphereDesc({
    PluginClass::CLASS_TYPE_EFFECT, ClassKeyC(0x28DA139D, 0xA12B471F), CLASS_KIND_EFFECT,
    "RotoSphere", "RotoSphere effect", "res://rts_help.html",
    {}, nullptr,
});
