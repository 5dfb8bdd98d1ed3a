#pragma once
// The collapse records of a continuous-level-of-detail mesh, built from an indexed triangle list
// by half-edge collapses taken in order of least quadric error (docs/level-of-detail.md). The kept
// vertex never moves and no attribute is blended, so every level is the same arrays with fewer
// index entries in use: the builder reorders the arrays so that whatever a collapse removes sits
// after everything that outlives it, and the vertices and triangles of any level are prefixes.

#include "foundation/ColorRGB.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"

#include <cstdint>
#include <vector>

namespace Vesk {

// Record 0 is the full mesh (kept and thrown -1, no positions); record i the i-th collapse.
struct LodCollapseRecord {
    std::int32_t keep = -1;
    std::int32_t throwAway = -1;
    std::int32_t vertexQuantity = 0;
    std::int32_t triangleQuantity = 0;
    // Positions in the mesh's index array whose value changes from the thrown to the kept vertex.
    std::vector<std::int32_t> indices;
};

class ClodBuilder {
public:
    // `indices` holds 3 x triangleQuantity entries. Normals, colours and texture coordinates may
    // be null; those given hold vertexQuantity entries and are permuted with the positions. At the
    // end the index array holds the full mesh again, renumbered. A mesh the builder cannot read
    // (no positions or indices, no triangles, an index outside the vertices) keeps its arrays as
    // they are and gets record 0 alone.
    ClodBuilder(std::int32_t triangleQuantity, std::int32_t vertexQuantity, Vector3* vertices, Vector3* normals,
                ColorRGB* colors, Vector2* uv0, std::int32_t* indices);

    std::int32_t GetRecordQuantity() const { return static_cast<std::int32_t>(m_records.size()); }
    const std::vector<LodCollapseRecord>& GetRecords() const { return m_records; }
    std::vector<LodCollapseRecord> TakeRecords() { return std::move(m_records); }
    // The quadric error of each record's collapse (0 for record 0): area-weighted squared distances
    // from the kept vertex to the planes of the triangles merged into it.
    const std::vector<double>& GetErrors() const { return m_errors; }

private:
    std::vector<LodCollapseRecord> m_records;
    std::vector<double> m_errors;
};

}  // namespace Vesk
