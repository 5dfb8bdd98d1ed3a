/*
 * Detail is changed by rewriting a few index entries and the two counts, while the vertex arrays
 * stay where they are. The records come from the caller, the stream or BuildRecords. Before each
 * draw, SelectLevelOfDetail steps from the current record to the target one record at a time. The
 * index array, the counts and m_currentRecord describe one state together and must change
 * together.
 */
#include "engine/geometry/ClodMesh.h"

#include "engine/core/LabelDump.h"
#include "engine/core/Stream.h"

#include <algorithm>

namespace Vesk {

constinit const TypeRecord ClodMesh::TYPE("ClodMesh", &TriMesh::TYPE);

ClodMesh::ClodMesh(std::int32_t vertexQuantity, SmartVector3fDataContainer* vertices,
                   SmartVector3fDataContainer* normals, SmartColorRGBDataContainer* colors,
                   SmartVector2fDataContainer* uv0, std::int32_t triangleQuantity, SmartIntDataContainer* indices,
                   std::vector<LodCollapseRecord> records)
    : TriMesh(vertexQuantity, vertices, normals, colors, uv0, triangleQuantity, indices, new SmartVector2fDataContainer,
              new SmartVector2fDataContainer, new SmartVector2fDataContainer, new SmartVector2fDataContainer),
      m_records(std::move(records))
{
    if (m_records.empty()) BuildRecords(vertexQuantity, triangleQuantity);
    // The bound is computed after BuildRecords, which may have reordered the vertex array.
    UpdateModelBound();
}

namespace {

// The container's storage when it holds the vertex quantity; null when empty; `fits` false when
// it holds some entries but too few.
template <class Container>
auto StorageOf(Container* container, std::int64_t quantity, bool& fits) -> decltype(container->GetData())
{
    // An empty container is not an error, since a mesh may lack normals, colours or texture
    // coordinates; only a partly filled one clears `fits`.
    if (!container || container->IsEmpty()) return nullptr;
    if (container->GetQuantity() < quantity) fits = false;
    return container->GetData();
}

}  // namespace

void ClodMesh::BuildRecords(std::int32_t vertexQuantity, std::int32_t triangleQuantity)
{
    bool fits = true;
    Vector3* vertices = StorageOf(GetVertices(), vertexQuantity, fits);
    Vector3* normals = StorageOf(GetNormalContainer(), vertexQuantity, fits);
    ColorRGB* colors = StorageOf(GetColorContainer(), vertexQuantity, fits);
    Vector2* uv0 = StorageOf(GetTextures(0), vertexQuantity, fits);
    // The index count is computed in 64 bits, as three times a large triangle quantity would
    // overflow 32.
    std::int32_t* indices = StorageOf(GetIndices(), 3 * std::int64_t{std::max(triangleQuantity, 0)}, fits);
    // Null vertices tell the builder that the mesh cannot be read, so one short attribute
    // container is enough to prevent any collapse.
    if (!fits || !vertices) vertices = nullptr;
    m_records = ClodBuilder(triangleQuantity, vertexQuantity, vertices, normals, colors, uv0, indices).TakeRecords();
}

bool ClodMesh::WriteIndices(const LodCollapseRecord& record, std::int32_t vertex)
{
    SmartIntDataContainer* indices = GetIndices();
    for (std::int32_t p : record.indices) {
        // The walk stops at the first bad position; entries written before it keep their new
        // value.
        if (!indices || !indices->Contains(p)) return false;
        (*indices)[p] = vertex;
    }
    return true;
}

void ClodMesh::SelectLevelOfDetail()
{
    if (m_records.empty()) return;
    // The clamp needs at least one record, which the return above ensures. A target of 50 with 10
    // records becomes 9.
    const std::int32_t target = std::clamp(ChooseTargetRecord(), 0, GetRecordQuantity() - 1);
    while (m_currentRecord < target) {
        // Going from record 2 to 3 applies record 3: its index positions switch to the kept
        // vertex, then its counts take effect. Record 0 is never applied; it only supplies the
        // counts of full detail.
        const LodCollapseRecord& record = m_records[static_cast<std::size_t>(m_currentRecord + 1)];
        // The indices change before the counts, so no remaining triangle refers to a vertex that
        // has dropped out of the range.
        if (!WriteIndices(record, record.keep)) return;
        ++m_currentRecord;
        SetVertexQuantity(record.vertexQuantity);
        SetTriangleQuantity(record.triangleQuantity);
    }
    while (m_currentRecord > target) {
        // Going back from 3 to 2 undoes record 3 by writing its thrown vertex again, but takes the
        // counts from record 2, the state being returned to.
        if (!WriteIndices(m_records[static_cast<std::size_t>(m_currentRecord)], m_records[static_cast<std::size_t>(m_currentRecord)].throwAway)) return;
        const LodCollapseRecord& now = m_records[static_cast<std::size_t>(--m_currentRecord)];
        SetVertexQuantity(now.vertexQuantity);
        SetTriangleQuantity(now.triangleQuantity);
    }
}

void ClodMesh::Draw(Renderer& renderer)
{
    // The walk must finish first, because the base class draws with the indices and counts it
    // leaves.
    SelectLevelOfDetail();
    TriMesh::Draw(renderer);
}

// ---------------------------------------------------------------- scene stream

// A negative record count, a record walk that would start outside the records, or positions
// that cannot fit in the record fail the load.
void ClodMesh::Load(Stream& stream, StreamLink& link)
{
    TriMesh::Load(stream, link);
    std::int32_t count = 0;
    stream.Read(m_currentRecord);
    stream.Read(m_targetRecord);
    // 20 bytes is the fixed part of a record, five 32-bit values, and so the least that each one
    // occupies.
    stream.ReadCount(count, 20);
    m_records.assign(static_cast<std::size_t>(count), LodCollapseRecord{});
    for (LodCollapseRecord& record : m_records) {
        std::int32_t positions = 0;
        stream.Read(record.keep);
        stream.Read(record.throwAway);
        stream.Read(record.vertexQuantity);
        stream.Read(record.triangleQuantity);
        stream.Read(positions);
        if (positions <= 0) continue;
        // The count is checked against the bytes left before the resize, so a damaged value cannot
        // cause a huge allocation. Dividing avoids the overflow that multiplying by 4 could bring.
        if (static_cast<std::size_t>(positions) > stream.BytesLeft() / 4) {
            stream.Fail();
            return;
        }
        record.indices.resize(static_cast<std::size_t>(positions));
        for (std::int32_t& p : record.indices) stream.Read(p);
    }
    // A mesh without records must be at record 0. The target needs no check, because
    // SelectLevelOfDetail clamps it.
    if (m_currentRecord < 0 || m_currentRecord >= std::max(count, 1)) stream.Fail();
}

void ClodMesh::Save(Stream& stream) const
{
    TriMesh::Save(stream);
    // The index array already contains the collapses up to this record, so a loaded mesh has to
    // continue from the same one. The order of the writes must match Load.
    stream.Write(m_currentRecord);
    stream.Write(m_targetRecord);
    stream.Write(GetRecordQuantity());
    for (const LodCollapseRecord& record : m_records) {
        stream.Write(record.keep);
        stream.Write(record.throwAway);
        stream.Write(record.vertexQuantity);
        stream.Write(record.triangleQuantity);
        stream.Write(static_cast<std::int32_t>(record.indices.size()));
        for (std::int32_t p : record.indices) stream.Write(p);
    }
}

std::int32_t ClodMesh::GetDiskUsed() const
{
    // The 12 bytes are the current record, the target record and the record count.
    std::int32_t bytes = TriMesh::GetDiskUsed() + 12;
    for (const LodCollapseRecord& record : m_records) bytes += 20 + 4 * static_cast<std::int32_t>(record.indices.size());
    return bytes;
}

std::int32_t ClodMesh::GetMemoryUsed() const
{
    std::size_t records = 0;
    for (const LodCollapseRecord& record : m_records) records += sizeof(record) + 4 * record.indices.size();
    // The sum starts from Spatial, so the size difference adds the members of both TriMesh and
    // ClodMesh. Index lists count by entries in use, not by capacity.
    return Spatial::GetMemoryUsed() + static_cast<std::int32_t>(sizeof(ClodMesh) - sizeof(Spatial) + records);
}

std::unique_ptr<StringTree> ClodMesh::DumpFields(bool expand) { return DumpLabelOver<ClodMesh, TriMesh>(*this, expand); }

}  // namespace Vesk
