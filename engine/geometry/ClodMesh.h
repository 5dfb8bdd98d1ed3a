#pragma once
// A triangle mesh that drops and restores vertices one edge collapse at a time. Its arrays are
// ordered so that what goes first sits last; each collapse record names the index entries that
// switch from the thrown vertex to the kept one, and the vertex and triangle counts left after
// it. Each draw walks from the current record to the target record.

#include "engine/geometry/TriMesh.h"
#include "foundation/ClodBuilder.h"

#include <vector>

namespace Vesk {

class ClodMesh : public TriMesh {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    ClodMesh() = default;
    // Given records are taken over, the arrays being in their collapse order already. Without
    // records the builder makes them and reorders the arrays in place; a mesh it cannot read, or
    // whose attribute containers hold fewer entries than the vertex quantity, keeps record 0 alone.
    ClodMesh(std::int32_t vertexQuantity, SmartVector3fDataContainer* vertices, SmartVector3fDataContainer* normals,
             SmartColorRGBDataContainer* colors, SmartVector2fDataContainer* uv0, std::int32_t triangleQuantity,
             SmartIntDataContainer* indices, std::vector<LodCollapseRecord> records = {});

    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;

    void Draw(Renderer& renderer) override;

    // The record the mesh should show; a kind may choose by distance or time.
    virtual std::int32_t ChooseTargetRecord() { return m_targetRecord; }
    // Applies or undoes records up to the target, clamped to the records there are. An index
    // position outside the index container stops the walk where it is.
    void SelectLevelOfDetail();

    std::int32_t GetCurrentRecord() const { return m_currentRecord; }
    std::int32_t GetTargetRecord() const { return m_targetRecord; }
    void SetTargetRecord(std::int32_t record) { m_targetRecord = record; }
    std::int32_t GetRecordQuantity() const { return static_cast<std::int32_t>(m_records.size()); }
    const LodCollapseRecord& GetRecord(std::int32_t i) const { return m_records[static_cast<std::size_t>(i)]; }

protected:
    ~ClodMesh() override = default;

private:
    void BuildRecords(std::int32_t vertexQuantity, std::int32_t triangleQuantity);
    // Writes `vertex` at every position of the record; false when a position is outside.
    bool WriteIndices(const LodCollapseRecord& record, std::int32_t vertex);

    std::int32_t m_currentRecord = 0;
    std::int32_t m_targetRecord = 0;
    std::vector<LodCollapseRecord> m_records;
};

}  // namespace Vesk
