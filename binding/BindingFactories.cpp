/*
 * Makes one registration call per controller class, nine concrete ones and their common base, so
 * that the factory map knows each type.
 */
#include "binding/BindingFactories.h"

#include "binding/AxisDudaControllers.h"
#include "binding/DudaController.h"
#include "binding/FloatDudaController.h"
#include "binding/IntDudaController.h"
#include "binding/MorphDudaController.h"
#include "binding/QuaternionDudaController.h"
#include "binding/VectorDudaControllers.h"
#include "engine/core/FactoryMap.h"

namespace Vesk {

void RegisterBindingFactories()
{
    // The base goes in as abstract, since it is there to be derived from. AxisDudaController has
    // no type record and gets no entry.
    RegisterAbstract<DudaController>();
    RegisterConcrete<FloatDudaController>();
    RegisterConcrete<IntDudaController>();
    RegisterConcrete<QuaternionDudaController>();
    RegisterConcrete<ColorRGBDudaController>();
    RegisterConcrete<Vector2DudaController>();
    RegisterConcrete<Vector3DudaController>();
    RegisterConcrete<EulerDudaController>();
    RegisterConcrete<IVector3DudaController>();
    RegisterConcrete<MorphDudaController>();
}

}  // namespace Vesk
