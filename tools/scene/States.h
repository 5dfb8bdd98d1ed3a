#pragma once
// The render states the parts set on their nodes, each named after the node it serves.

#include "engine/core/Spatial.h"
#include "engine/render/ValueStates.h"

#include <string>

namespace show {

// Depth tested, nearer or level passing, and written where `writes`.
inline Vesk::ZBufferState* DepthTested(Vesk::Spatial& on, const std::string& name, bool writes)
{
    auto* depth = new Vesk::ZBufferState;
    depth->SetName(name.c_str());
    depth->enabled = 1;
    depth->writable = writes ? 1 : 0;
    depth->compare = Vesk::CF_LEQUAL;
    on.SetRenderState(depth);
    return depth;
}

// Both faces drawn, whichever way the triangles wind.
inline void BothSides(Vesk::Spatial& on, const std::string& name)
{
    auto* cull = new Vesk::CullState;
    cull->SetName(name.c_str());
    cull->enabled = 0;
    on.SetRenderState(cull);
}

// Blended over what lies behind, by the state's default factors unless the caller sets others.
inline Vesk::AlphaState* Blended(Vesk::Spatial& on, const std::string& name)
{
    auto* blend = new Vesk::AlphaState;
    blend->SetName(name.c_str());
    blend->blendEnabled = 1;
    on.SetRenderState(blend);
    return blend;
}

// Drawn as the lines of its triangles.
inline void Wireframe(Vesk::Spatial& on, const std::string& name)
{
    auto* wire = new Vesk::WireframeState;
    wire->SetName(name.c_str());
    wire->enabled = 1;
    on.SetRenderState(wire);
}

}  // namespace show
