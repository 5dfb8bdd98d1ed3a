#pragma once
// The factory entries of the scene plug-in's engine classes. The engine does not know them, so the
// plug-in enters them before it reads a scene stream; entering them again changes nothing.

namespace Vesk {

void RegisterBindingFactories();

}  // namespace Vesk
