#pragma once
// The scene plug-in's own copy of the document's time base: every call that is handed the
// document's time base refreshes it, and the scene-file import hands it to the engine.

#include "kit/core/TimeBaseC.h"

namespace Vesk {

// 120 beats per minute, timing values 4 and 2 until a time base is adopted.
TimeBaseC& ModuleTimeBase();
// Takes the values of the time base given; nothing for null.
void AdoptTimeBase(const TimeBaseC* timeBase);

}  // namespace Vesk
