#pragma once
// Particle centres, each with its own size, drawn as one camera-facing quad per active particle.
// The quads live in a private triangle mesh built once; each draw rewrites only their corners.
// The OpenGL renderer's particle draw produces nothing.

#include "engine/geometry/TriMesh.h"

#include <vector>

namespace Vesk {

class Particles : public Geometry {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    static constexpr int USE_SETS = 5;  // texture sets 0 to 3, then the bump set

    Particles() = default;
    // One size per vertex; sizes missing from the list are 0.
    Particles(std::int32_t vertexQuantity, SmartVector3fDataContainer* vertices, SmartVector3fDataContainer* normals,
              SmartColorRGBDataContainer* colors, std::vector<float> sizes, bool useTexture0, bool useTexture1,
              bool useTexture2, bool useTexture3, bool useBumpTexture);

    void Load(Stream& stream, StreamLink& link) override;
    // The quad mesh is built once the containers are linked, so it gets the loaded normals and colours.
    void Link(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;

    // The quad corners from the renderer's camera, the collapsed states, then the particle draw.
    void Draw(Renderer& renderer) override;
    // Corners 4i to 4i + 3 of each active particle facing a viewer with these left and up vectors.
    void UpdateQuads(const Vector3& left, const Vector3& up);

    std::int32_t GetActiveQuantity() const { return m_activeQuantity; }
    void SetActiveQuantity(std::int32_t quantity) { m_activeQuantity = quantity; }
    std::vector<float>& Sizes() { return m_sizes; }
    float& SizeAdjust() { return m_sizeAdjust; }
    TriMesh* GetQuadMesh() const { return m_quads.Get(); }

protected:
    ~Particles() override = default;

private:
    void BuildQuadMesh();

    std::int32_t m_activeQuantity = 0;
    std::vector<float> m_sizes;
    float m_sizeAdjust = 0.0f;
    Pointer<TriMesh> m_quads;  // never streamed
    std::uint8_t m_use[USE_SETS] = {};
};

}  // namespace Vesk
