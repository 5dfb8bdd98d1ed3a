// The default state of every render-state class, one line per class:
// RegisterDefaultState<AlphaState>(); and so on.

#include "engine/render/RenderState.h"

namespace Vesk {

void RegisterEngineDefaultStates() {}

}  // namespace Vesk
