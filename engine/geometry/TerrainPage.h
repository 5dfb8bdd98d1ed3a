#pragma once
// A square height field of size x size 16-bit samples (size = 2^n + 1, 3 to 129) over the xy plane,
// z up, drawn as a triangle mesh rebuilt from a view-dependent simplification. A quadtree of
// blocks covers the grid; a queue of blocks holds the current level of detail; enabled grid
// vertices become the triangles of the page's own containers. Neighbouring pages can link their
// edge vertices so that both sides switch together.
//
// An owner runs ResetBlocks and Simplify each frame, and the next draw rebuilds the mesh; until
// one does, a page draws nothing. The scene player is that owner for every page in its scene: it
// runs SimplifyPages with its camera before each draw (docs/level-of-detail.md).

#include "engine/geometry/TerrainBlock.h"
#include "engine/geometry/TriMesh.h"
#include "foundation/Vector2.h"

#include <vector>

namespace Vesk {

class TerrainPage : public TriMesh {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    // Sizes one more than a power of two, from 3 up to 129 (block columns are 8-bit numbers).
    static bool IsValidSize(std::int32_t size);

    TerrainPage() = default;
    // The heights are taken over, row-major, size x size of them; an invalid size makes an empty page.
    TerrainPage(std::uint16_t size, std::vector<std::uint16_t> heights, const Vector2& origin, float minElevation,
                float maxElevation, float spacing);

    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;

    // Rebuilds the mesh when a simplification has run since the last draw; draws when it has triangles.
    void Draw(Renderer& renderer) override;

    // ---- Per-frame driving, by an owner that knows the eye and view direction in model space.
    bool TestRootInFrustum(const Camera& camera);
    void ResetBlocks();
    void Simplify(Renderer& renderer, const Vector3& eye, const Vector3& direction, bool useDirection);
    void ComputeWorldTolerance(Renderer& renderer, float pixelTolerance);
    // One frame of an owner: ResetBlocks, then Simplify by distance from the eye of the renderer's
    // camera, the eye and view direction brought into model space through the matrix the page is
    // drawn with. Nothing without a camera or with a singular matrix.
    void SimplifyFromCamera(Renderer& renderer);
    // SimplifyFromCamera on every page in the tree under `scene` that a draw of it could reach
    // (subtrees culled by force or hidden are left alone); world frames must be current.
    static void SimplifyPages(Spatial& scene, Renderer& renderer);

    // The height at a world (x, y), interpolated on the cell's triangles; FLT_MAX off the page.
    float GetHeight(float x, float y) const;

    // Edge vertices 1 to size - 2 of the shared edge switch together; pages of different sizes are
    // left alone.
    static void LinkRowNeighbour(TerrainPage& lower, TerrainPage& upper);
    static void UnlinkRowNeighbour(TerrainPage& lower, TerrainPage& upper);
    static void LinkColumnNeighbour(TerrainPage& left, TerrainPage& right);
    static void UnlinkColumnNeighbour(TerrainPage& left, TerrainPage& right);

    // ---- The block queue: circular, of the blocks that cover the page.
    void PushQueue(std::uint16_t block);
    std::uint16_t PopQueue();
    std::uint16_t PeekQueue(std::int32_t i) const;
    std::uint16_t GetQueueCount() const { return m_queueCount; }
    std::uint16_t GetQueueCapacity() const { return static_cast<std::uint16_t>(m_queue.size()); }

    // ---- What the blocks read and write.
    std::int32_t GetSize() const { return m_size; }
    float GetSpacing() const { return m_spacing; }
    const Vector2& GetOrigin() const { return m_origin; }
    float GetMinElevation() const { return m_minElevation; }
    float GetElevationStep() const { return m_elevationStep; }
    float GetWorldTolerance() const { return m_worldTolerance; }
    void SetWorldTolerance(float tolerance) { m_worldTolerance = tolerance; }
    // The height of grid vertex (c, r) in model units.
    float GetElevation(std::int32_t c, std::int32_t r) const;
    TerrainVertex& GridVertex(std::int32_t c, std::int32_t r) { return m_grid[static_cast<std::size_t>(c + m_size * r)]; }
    std::uint16_t GetBlockQuantity() const { return static_cast<std::uint16_t>(m_blocks.size()); }
    TerrainBlock& GetBlock(std::int32_t i) { return m_blocks[static_cast<std::size_t>(i)]; }
    bool NeedsRebuild() const { return m_rebuild != 0; }

    void BuildMesh();

protected:
    ~TerrainPage() override = default;

private:
    void InitializeGrid();
    void RefineBlocks(const Camera* camera, const Vector3& eye, const Vector3& direction, bool useDirection);
    // The interval of block b, from the view direction or the eye.
    void ComputeInterval(TerrainBlock& block, const Vector3& eye, const Vector3& direction, bool useDirection) const;
    void EmitBlock(const TerrainBlock& block);
    void EmitTriangle(std::int32_t t, std::int32_t l, std::int32_t r);
    // The vertex-container index of grid vertex i, made on first use; -1 when a container is too small.
    std::int32_t EmitVertex(std::int32_t i);

    std::uint16_t m_size = 0;
    std::vector<std::uint16_t> m_heights;
    Vector2 m_origin;
    float m_minElevation = 0.0f, m_maxElevation = 0.0f;
    float m_spacing = 0.0f, m_inverseSpacing = 0.0f;
    float m_textureStep = 0.0f, m_elevationStep = 0.0f;
    float m_pixelTolerance = 0.0f;
    float m_worldTolerance = 0.0f;
    std::uint8_t m_rebuild = 0;
    std::vector<std::uint16_t> m_lookup;
    std::int32_t m_indexCount = 0;
    std::vector<TerrainVertex> m_grid;
    std::vector<TerrainBlock> m_blocks;
    std::vector<std::uint16_t> m_queue;
    std::uint16_t m_front = 0, m_rear = 0, m_pending = 0, m_queueCount = 0;
};

}  // namespace Vesk
