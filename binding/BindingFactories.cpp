#include "binding/BindingFactories.h"

#include "binding/DudaController.h"
#include "engine/core/FactoryMap.h"

namespace Vesk {

void RegisterBindingFactories()
{
    RegisterAbstract<DudaController>();
}

}  // namespace Vesk
