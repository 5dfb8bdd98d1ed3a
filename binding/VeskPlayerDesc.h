#pragma once

#include "plugins/OpenGLPluginDesc.h"

namespace Vesk {

// The "Vesk Player" effect's descriptor: draws an imported scene as a layer.
extern const OpenGLPluginDesc VeskPlayerDesc;

} // namespace Vesk
