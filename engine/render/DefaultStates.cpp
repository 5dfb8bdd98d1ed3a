// The default state of every render-state class, one line per class.

#include "engine/render/CgFXState.h"
#include "engine/render/LightState.h"
#include "engine/render/TextureState.h"
#include "engine/render/ValueStates.h"

namespace Vesk {

// Each call names its class as a template argument, so a new render-state class needs its header
// included above and a line of its own here; nothing in this function finds classes by itself, and
// one left out is simply skipped.
void RegisterEngineDefaultStates()
{
    RegisterDefaultState<AlphaState>();
    RegisterDefaultState<DitherState>();
    RegisterDefaultState<CullState>();
    RegisterDefaultState<FogState>();
    RegisterDefaultState<LightState>();
    RegisterDefaultState<MaterialState>();
    RegisterDefaultState<PolygonOffsetState>();
    RegisterDefaultState<ShadeState>();
    RegisterDefaultState<TextureState>();
    RegisterDefaultState<VertexColorState>();
    RegisterDefaultState<WireframeState>();
    RegisterDefaultState<ZBufferState>();
    RegisterDefaultState<CgFXState>();
}

}  // namespace Vesk
