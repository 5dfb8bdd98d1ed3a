/*
 * Carries a convex polygon into world space and draws the region behind it through that opening.
 * UpdateWorldData has to run after a change of transform and before Draw, because the cull test
 * and the edge planes read only the world vertices. The planes Draw pushes are popped before it
 * returns. The neighbour is held weakly and streamed as an id, which Link resolves.
 */
#include "engine/nodes/Portal.h"

#include "engine/core/Camera.h"
#include "engine/core/LabelDump.h"
#include "engine/core/Stream.h"
#include "engine/nodes/ConvexRegion.h"
#include "engine/render/Renderer.h"

namespace Vesk {

constinit const TypeRecord Portal::TYPE("Portal", &Object::TYPE);

Portal::Portal(std::vector<Vector3> modelVertices, ConvexRegion* adjacent, bool open)
    : m_model(std::move(modelVertices)), m_world(m_model.size()), m_open(open ? 1 : 0)
{
    SetAdjacentRegion(adjacent);
}

Portal::~Portal() = default;

ConvexRegion* Portal::GetAdjacentRegion() const { return m_adjacent.Get(); }

void Portal::SetAdjacentRegion(ConvexRegion* region) { m_adjacent = region; }

void Portal::UpdateWorldData(const Matrix3& rotate, const Vector3& translate, float scale)
{
    for (std::size_t i = 0; i < m_model.size(); ++i) m_world[i] = scale * (rotate * m_model[i]) + translate;
}

void Portal::Draw(Renderer& renderer)
{
    if (!m_open) return;
    Pointer<Camera> camera = renderer.GetCamera();
    if (!camera || camera->CullPolygon(GetVertexCount(), m_world.data(), true)) return;

    const Vector3& eye = camera->GetLocation();
    std::int32_t pushed = 0;
    // j trails i and starts at the last vertex, so the closing edge comes first: four vertices
    // give the pairs (0,3), (1,0), (2,1), (3,2).
    for (std::size_t i = 0, j = m_world.size() - 1; i < m_world.size(); j = i++) {
        const Vector3 normal = (m_world[i] - eye).Cross(m_world[j] - eye).Normalized();
        const std::int32_t before = camera->GetPlaneQuantity();
        camera->PushPlane(Plane(normal, normal.Dot(eye)));
        // Counts what the camera really gained, not the edges, so the pops below match even where
        // a push adds no plane.
        pushed += camera->GetPlaneQuantity() - before;
    }
    if (m_adjacent) m_adjacent->Draw(renderer);
    while (pushed-- > 0) camera->PopPlane();
}

// ---------------------------------------------------------------- scene stream

void Portal::Load(Stream& stream, StreamLink& link)
{
    Object::Load(stream, link);
    std::int32_t count = 0;
    stream.ReadCount(count, 12);
    m_model.assign(static_cast<std::size_t>(count), Vector3());
    // World vertices are not in the record; they hold no real positions until UpdateWorldData
    // runs.
    m_world.assign(m_model.size(), Vector3());
    for (Vector3& v : m_model) stream.Read(v);
    stream.Read(m_open);
    stream.ReadLink(link);
}

void Portal::Link(Stream& stream, StreamLink& link)
{
    Object::Link(stream, link);
    SetAdjacentRegion(stream.Resolve<ConvexRegion>(link));
}

bool Portal::Register(Stream& stream)
{
    if (!Object::Register(stream)) return false;
    if (m_adjacent) m_adjacent->Register(stream);
    return true;
}

void Portal::Save(Stream& stream) const
{
    Object::Save(stream);
    stream.Write(GetVertexCount());
    for (const Vector3& v : m_model) stream.Write(v);
    stream.Write(m_open);
    stream.WriteLink(m_adjacent.Get());
}

// The 9 is 4 for the count, 1 for the open flag and 4 for the region's id; a quad adds 48.
std::int32_t Portal::GetDiskUsed() const { return Object::GetDiskUsed() + 9 + 12 * GetVertexCount(); }

std::int32_t Portal::GetMemoryUsed() const { return MemoryAs<Portal>(24 * m_model.size()); }

std::unique_ptr<StringTree> Portal::DumpFields(bool expand) { return DumpLabelOver<Portal, Object>(*this, expand); }

}  // namespace Vesk
