/*
 * Describes the effect made by XImageEffect, which is presented under the name "D-Irido" and has
 * no extensions.
 */
#include "plugins/XImageDesc.h"
#include "plugins/effects2d/XImageEffect.h"

const OpenGLPluginDesc XImageDesc({
    PluginClass::CLASS_TYPE_EFFECT, ClassKeyC(0x18DA039D, 0xA74B471F), CLASS_KIND_EFFECT,
    "D-Irido", "D-Irido effect", "res://img_help.html",
    {}, [] { return static_cast<PluginObjectC*>(new XImageEffect()); },
});
