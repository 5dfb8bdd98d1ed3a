// The factory entries of every engine class, one line per class.

#include "binding/DudaController.h"
#include "engine/core/Controller.h"
#include "engine/core/FactoryMap.h"

namespace Vesk {

void RegisterEngineFactories()
{
    RegisterAbstract<Object>();
    RegisterAbstract<Controller>();
    RegisterAbstract<DudaController>();
}

}  // namespace Vesk
