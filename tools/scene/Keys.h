#pragma once
// Duda controllers keyed in code, as a scene file brings them: raw keys in scene seconds.

#include "binding/DudaController.h"
#include "binding/QuaternionDudaController.h"
#include "binding/RawKeys.h"
#include "foundation/Quaternion.h"

#include <algorithm>
#include <initializer_list>

#include <memory>
#include <utility>
#include <vector>

namespace show {

// A raw key of a vector or colour record at the time, with the value's components.
template <class Key>
Key KeyAt(float seconds, std::initializer_list<float> components)
{
    Key key;
    key.time = seconds;
    std::copy(components.begin(), components.end(), Vesk::Floats(key.value));
    return key;
}

// A raw key of a quaternion record at the time, with the rotation `q`.
inline Vesk::QuatRawKey RotationAt(float seconds, const Vesk::Quaternion& q)
{
    Vesk::QuatRawKey key;
    key.time = seconds;
    key.rotation[0] = q.w;
    key.rotation[1] = q.x;
    key.rotation[2] = q.y;
    key.rotation[3] = q.z;
    return key;
}

// A raw key of a quaternion record at the time: a turn by `degrees` about `axis`.
inline Vesk::QuatRawKey TurnAt(float seconds, const Vesk::Vector3& axis, float degrees)
{
    return RotationAt(seconds, Vesk::Quaternion::FromAxisAngle(axis.Normalized(), degrees * 3.14159265f / 180.0f));
}

// Float controllers read key type 1 as an angle: radians in the engine, degrees in the document.
// Every type past 3 keys linearly like type 1 and passes values as they are, for floats that are
// no angle in radians (positions, sizes, fades, and angles the member already keeps in degrees).
inline constexpr std::int32_t kLinearAsIs = 4;

// A controller of kind C on `target`'s member `paramId`, exposed in the document under the
// controller's name, with its keys repeating after the last one.
template <class C>
C* Keyed(Vesk::Object& target, std::int32_t paramId, const char* name, std::vector<typename C::RawKeys::value_type> keys,
         std::int32_t keyType = Vesk::DudaController::KEY_LINEAR)
{
    auto* controller = new C;
    controller->SetName(name);
    controller->SetFlag(1);
    controller->SetExposed(1);
    controller->SetParamId(paramId);
    controller->SetKeyType(keyType);
    controller->SetOrt(Vesk::DudaController::ORT_AFTER, 2);
    controller->SetRawKeys(std::make_unique<typename C::RawKeys>(std::move(keys)));
    controller->RecomputeTimeRange();
    target.AttachController(controller);
    return controller;
}

}  // namespace show
