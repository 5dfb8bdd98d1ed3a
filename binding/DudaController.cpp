#include "binding/DudaController.h"

namespace Vesk {

constinit const TypeRecord DudaController::TYPE("DudaController", &Controller::TYPE);

}  // namespace Vesk
