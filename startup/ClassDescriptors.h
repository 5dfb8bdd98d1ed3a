#pragma once

#include <array>

namespace PluginClass { class ClassDescC; }

// The descriptors start-up hands to the player, in the order it hands them: the kit's OpenGL
// device driver, the image importers and 2D effects, then the scene plug-in's two.
const std::array<const PluginClass::ClassDescC*, 8>& StartupClassDescs();
