/*
 * Describes the RotoBox effect; the empty extension list leaves every place null, so the count is
 * 0.
 */
#include "plugins/RotoBoxDesc.h"
#include "plugins/effects2d/RotoBoxEffect.h"

const OpenGLPluginDesc RotoBoxDesc({
    PluginClass::CLASS_TYPE_EFFECT, ClassKeyC(0x28DA139D, 0xA74B471F), CLASS_KIND_EFFECT,
    "RotoBox", "RotoBox effect", "res://rtb_help.html",
    {}, [] { return static_cast<PluginObjectC*>(new RotoBoxEffect()); },
});
