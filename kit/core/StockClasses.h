#pragma once

#include "kit/core/ClassKeyC.h"

namespace PluginClass { class ClassDescC; }

// The kit's own scene classes, registered by the player in this order. They hold no data and draw
// nothing; documents may still name them.
constexpr ClassKeyC STOCK_SCENE_CLASS_ID(0x5C3E0000, 0x00000001);
constexpr ClassKeyC STOCK_SCENE_TO_IMAGE_CLASS_ID(0x5C3E0000, 0x00000002);
constexpr ClassKeyC STOCK_SCENE_EFFECT_CLASS_ID(0x5C3E0000, 0x00000003);

// "Scene": an importable.
const PluginClass::ClassDescC* get_stock_scene_desc();
// "Scene to Image": an image importable.
const PluginClass::ClassDescC* get_stock_scene_to_image_desc();
// "Scene Effect": an effect.
const PluginClass::ClassDescC* get_stock_scene_effect_desc();
