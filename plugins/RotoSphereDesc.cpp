/*
 * Describes the RotoSphere effect, whose class id differs from RotoBox's only in the second
 * number; it has no extensions.
 */
#include "plugins/RotoSphereDesc.h"
#include "plugins/effects2d/RotoSphereEffect.h"

const OpenGLPluginDesc RotoSphereDesc({
    PluginClass::CLASS_TYPE_EFFECT, ClassKeyC(0x28DA139D, 0xA12B471F), CLASS_KIND_EFFECT,
    "RotoSphere", "RotoSphere effect", "res://rts_help.html",
    {}, [] { return static_cast<PluginObjectC*>(new RotoSphereEffect()); },
});
