/*
 * Changes a particle set's overall size, its point sizes and its motion at each update. Attaching
 * an object sizes the per-point data to its vertices; Update then applies the system step before
 * the point step, both with the same control time. m_pointSizeChanges runs parallel to the points
 * in m_motion, so the two are resized, loaded and saved together.
 */
#include "engine/controllers/ParticleController.h"

#include "engine/core/LabelDump.h"
#include "engine/core/Stream.h"
#include "engine/geometry/Particles.h"

#include <algorithm>

namespace Vesk {

constinit const TypeRecord ParticleController::TYPE("ParticleController", &Controller::TYPE);

void ParticleController::SetObject(Object* object)
{
    Controller::SetObject(object);
    const auto* particles = As<Geometry>(object);
    Reallocate(particles ? particles->GetVertexQuantity() : 0);
}

void ParticleController::Reallocate(std::int32_t n)
{
    m_motion.Reallocate(n);
    m_systemSizeChange = 0.0f;
    // Earlier size changes are dropped, not carried over, and a negative n counts as 0 so that the
    // cast cannot produce a huge size.
    m_pointSizeChanges.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0f);
}

bool ParticleController::Update(float time)
{
    if (!GetActive()) return false;
    const float t = GetControlTime(time);
    UpdateSystemMotion(t);
    UpdatePointMotion(t);
    return true;
}

void ParticleController::UpdateSystemMotion(float t)
{
    auto* particles = As<Particles>(GetObject());
    if (!particles) return;
    // Adds to the value already there and stops at zero: a size of 1 with a change of -4 and t =
    // 0.5 would reach -1 and is stored as 0.
    particles->SizeAdjust() = std::max(particles->SizeAdjust() + t * m_systemSizeChange, 0.0f);
    m_motion.MoveSystem(*particles, t);
}

void ParticleController::UpdatePointMotion(float t)
{
    auto* particles = As<Particles>(GetObject());
    if (!particles) return;
    std::vector<float>& sizes = particles->Sizes();
    // The three lengths can differ, so the smallest bounds the loop; 100 active points with 80
    // sizes update 80.
    const std::size_t n = std::min({static_cast<std::size_t>(std::max(particles->GetActiveQuantity(), 0)),
                                    sizes.size(), m_pointSizeChanges.size()});
    for (std::size_t i = 0; i < n; ++i) sizes[i] += t * m_pointSizeChanges[i];
    m_motion.MovePoints(*particles, particles->GetActiveQuantity(), t);
}

// Streams before 1.04 hold one more value after the system size change.
void ParticleController::Load(Stream& stream, StreamLink& link)
{
    Controller::Load(stream, link);
    m_motion.ReadSystem(stream);
    // The 4 extra bytes per point are its size change, which is stored in a block of its own after
    // the system size change.
    m_motion.ReadPoints(stream, PointMotion::kPointBytes + 4);
    m_pointSizeChanges.assign(static_cast<std::size_t>(m_motion.GetPointCount()), 0.0f);
    stream.Read(m_systemSizeChange);
    if (stream.GetVersion() < 104) {
        float skipped = 0.0f;
        stream.Read(skipped);
    }
    for (float& v : m_pointSizeChanges) stream.Read(v);
}

void ParticleController::Save(Stream& stream) const
{
    Controller::Save(stream);
    m_motion.WriteSystem(stream);
    m_motion.WritePoints(stream);
    stream.Write(m_systemSizeChange);
    for (float v : m_pointSizeChanges) stream.Write(v);
}

std::int32_t ParticleController::GetDiskUsed() const
{
    return Controller::GetDiskUsed() + 40 + 36 * m_motion.GetPointCount();
}

std::int32_t ParticleController::GetMemoryUsed() const
{
    // Adds only what this class holds beyond Controller, then 36 bytes per point, the figure
    // GetDiskUsed also uses.
    return Controller::GetMemoryUsed() + static_cast<std::int32_t>(sizeof(ParticleController) - sizeof(Controller)) +
           36 * m_motion.GetPointCount();
}

std::unique_ptr<StringTree> ParticleController::DumpFields(bool expand)
{
    return DumpLabelOver<ParticleController, Controller>(*this, expand);
}

}  // namespace Vesk
