#pragma once
// Lines and points. A polyline is a chain of vertices, open or closed, whose normals are its bend
// directions; a polypoint is a set of points its point controller moves. Both draw through their
// own renderer call, which the OpenGL renderer leaves empty.

#include "engine/geometry/Geometry.h"

#include <vector>

namespace Vesk {

class Polyline : public Geometry {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    Polyline() = default;
    Polyline(std::int32_t vertexQuantity, SmartVector3fDataContainer* vertices, SmartVector3fDataContainer* normals,
             SmartColorRGBDataContainer* colors, SmartVector2fDataContainer* textures0, bool closed);

    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override { return Geometry::GetDiskUsed() + 5; }

    void Draw(Renderer& renderer) override;
    // The bend directions: at each vertex the unit vector away from the inner side of the bend,
    // zero where the line runs straight.
    void UpdateModelNormals() override;

    void SetArrays(std::int32_t vertexQuantity, SmartVector3fDataContainer* vertices,
                   SmartVector3fDataContainer* normals, SmartColorRGBDataContainer* colors,
                   SmartVector2fDataContainer* textures0, bool closed);
    // Vertex i and the next; the last segment of a closed line ends at vertex 0. False past the end.
    bool GetSegment(std::int32_t i, Vector3& p0, Vector3& p1) const;

    bool IsClosed() const { return m_closed != 0; }
    std::int32_t GetActiveQuantity() const { return m_activeQuantity; }
    void SetActiveQuantity(std::int32_t quantity) { m_activeQuantity = quantity; }
    SmartIntDataContainer* GetIndices() const { return m_indices.Get(); }

protected:
    ~Polyline() override = default;

private:
    void BuildIndices();

    std::uint8_t m_closed = 0;
    Pointer<SmartIntDataContainer> m_indices;  // 0 to n - 1; never streamed
    std::int32_t m_activeQuantity = 0;
};

class Polypoint : public Geometry {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    Polypoint() = default;
    Polypoint(std::int32_t vertexQuantity, SmartVector3fDataContainer* vertices, SmartVector3fDataContainer* normals,
              SmartColorRGBDataContainer* colors, SmartVector2fDataContainer* textures0);

    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override { return Geometry::GetDiskUsed() + 4; }

    void Draw(Renderer& renderer) override;

    std::int32_t GetActiveQuantity() const { return m_activeQuantity; }
    void SetActiveQuantity(std::int32_t quantity) { m_activeQuantity = quantity; }
    const std::vector<std::int32_t>& GetIndices() const { return m_indices; }

protected:
    ~Polypoint() override = default;

private:
    std::int32_t m_activeQuantity = 0;
    std::vector<std::int32_t> m_indices;  // 0 to n - 1
};

}  // namespace Vesk
