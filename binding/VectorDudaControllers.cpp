/*
 * Defines the three controllers' type records, each linked to DudaController's and
 * constant-initialised, so no dynamic initialiser sees them unset.
 */
#include "binding/VectorDudaControllers.h"

namespace Vesk {

constinit const TypeRecord ColorRGBDudaController::TYPE("ColorRGBDudaController", &DudaController::TYPE);
constinit const TypeRecord Vector2DudaController::TYPE("Vector2DudaController", &DudaController::TYPE);
constinit const TypeRecord Vector3DudaController::TYPE("Vector3DudaController", &DudaController::TYPE);

}  // namespace Vesk
