#pragma once
// The lit parts' material: a diffuse colour, the ambient a shade of it, a soft highlight.

#include "engine/core/Spatial.h"
#include "engine/render/ValueStates.h"

namespace show {

inline Vesk::MaterialState* Material(Vesk::Spatial& on, const char* name, const Vesk::ColorRGB& diffuse)
{
    auto* material = new Vesk::MaterialState;
    material->SetName(name);
    material->diffuse = diffuse;
    material->ambient = diffuse * 0.4f;
    material->specular = {0.3f, 0.3f, 0.3f};
    material->shininess = 24.0f;
    on.SetRenderState(material);
    return material;
}

}  // namespace show
