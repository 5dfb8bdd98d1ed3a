#pragma once
// A cube of side `size` centred on its node, with face normals and the model effect.

#include "engine/geometry/TriMesh.h"

namespace show {

Vesk::Pointer<Vesk::TriMesh> MakeBox(const char* name, float size);

}  // namespace show
