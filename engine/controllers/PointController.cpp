/*
 * Feeds one shared motion record to the attached object. Attaching sizes the per-point arrays from
 * any geometry's vertex count, while the two motion steps act only on a Polypoint and otherwise do
 * nothing. The stream holds the base record, the system values and then the counted arrays, and
 * Load has to read them in the order Save wrote them.
 */
#include "engine/controllers/PointController.h"

#include "engine/core/LabelDump.h"
#include "engine/core/Stream.h"
#include "engine/geometry/Polyline.h"

namespace Vesk {

constinit const TypeRecord PointController::TYPE("PointController", &Controller::TYPE);

void PointController::SetObject(Object* object)
{
    Controller::SetObject(object);
    const auto* points = As<Geometry>(object);
    // An object that is no geometry leaves zero points. Each attach also resets the system rates
    // and axes, so set rates after attaching.
    Reallocate(points ? points->GetVertexQuantity() : 0);
}

bool PointController::Update(float time)
{
    if (!GetActive()) return false;
    const float t = GetControlTime(time);
    UpdateSystemMotion(t);
    UpdatePointMotion(t);
    return true;
}

void PointController::UpdateSystemMotion(float t)
{
    if (auto* points = As<Polypoint>(GetObject())) m_motion.MoveSystem(*points, t);
}

void PointController::UpdatePointMotion(float t)
{
    if (auto* points = As<Polypoint>(GetObject())) m_motion.MovePoints(*points, points->GetActiveQuantity(), t);
}

void PointController::Load(Stream& stream, StreamLink& link)
{
    Controller::Load(stream, link);
    m_motion.ReadSystem(stream);
    m_motion.ReadPoints(stream, PointMotion::kPointBytes);
}

void PointController::Save(Stream& stream) const
{
    Controller::Save(stream);
    m_motion.WriteSystem(stream);
    m_motion.WritePoints(stream);
}

std::int32_t PointController::GetDiskUsed() const
{
    // The 36 bytes are two system rates (8), two axes (24) and the point count (4); 10 points add
    // 320 more.
    return Controller::GetDiskUsed() + 36 + 32 * m_motion.GetPointCount();
}

std::int32_t PointController::GetMemoryUsed() const
{
    return Controller::GetMemoryUsed() + static_cast<std::int32_t>(sizeof(PointController) - sizeof(Controller)) +
           32 * m_motion.GetPointCount();
}

std::unique_ptr<StringTree> PointController::DumpFields(bool expand)
{
    return DumpLabelOver<PointController, Controller>(*this, expand);
}

}  // namespace Vesk
