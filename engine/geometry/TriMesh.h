#pragma once
// The indexed triangle mesh: a triangle count and a shared index container, three vertex indices
// per triangle. The mesh draws nothing by itself: the renderer binds its arrays and its effect
// chain draws from them (the model effect through the index container).
//
// Every operation that reads a triangle checks its indices against the index and vertex
// containers, and stops at the first that does not fit.

#include "engine/geometry/Geometry.h"

namespace Vesk {

class TriMesh : public Geometry {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    // One hit of a pick: the triangle and the hit's barycentric coordinates, so that the point is
    // b0 V0 + b1 V1 + b2 V2.
    struct PickRecord : Vesk::PickRecord {
        PickRecord(Object* object, float t, std::int32_t triangle_, float b0_, float b1_, float b2_)
            : Vesk::PickRecord(object, t), triangle(triangle_), b0(b0_), b1(b1_), b2(b2_)
        {
        }
        std::int32_t triangle;
        float b0, b1, b2;
    };

    // No triangles, a new empty index container.
    TriMesh();
    // The Geometry constructor with these containers, then the indices as given (null stays null).
    TriMesh(std::int32_t vertexQuantity, SmartVector3fDataContainer* vertices, SmartVector3fDataContainer* normals,
            SmartColorRGBDataContainer* colors, SmartVector2fDataContainer* textures0, std::int32_t triangleQuantity,
            SmartIntDataContainer* indices, SmartVector2fDataContainer* textures1 = nullptr,
            SmartVector2fDataContainer* textures2 = nullptr, SmartVector2fDataContainer* textures3 = nullptr,
            SmartVector2fDataContainer* bumpTextures = nullptr);

    void Load(Stream& stream, StreamLink& link) override;
    void Link(Stream& stream, StreamLink& link) override;
    bool Register(Stream& stream) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;
    void VisitOwned(const std::function<void(const Object*)>& visit) const override;
    // A new mesh sharing the vertices, normals, colours, texture set 0 and indices, with new empty
    // texture sets 1 to 3 and bump set.
    Object* Copy() const override;

    // One record per triangle the ray meets, in triangle order; the ray is taken into model space
    // through the world frame.
    void Pick(const Vector3& origin, const Vector3& direction, PickArray& results) override;
    // The collapsed states (once they exist), then the renderer's mesh draw in every case.
    void Draw(Renderer& renderer) override;
    // The renderer's mesh draw alone, with the states already applied (the multi-pass draws
    // apply them themselves).
    void DrawMesh(Renderer& renderer);
    // The mesh's own effects, then those of the spatial it draws for, if any.
    void DrawEffects(Renderer& renderer) override;
    // A spatial that draws through this mesh (a curved surface through its tessellation): its
    // effects draw from the mesh's arrays too, after the mesh's own. Not owned and not streamed;
    // the spatial clears it when it goes. Null for none.
    void SetEffectHost(Spatial* host) { m_effectHost = host; }
    Spatial* GetEffectHost() const { return m_effectHost; }
    // Smooth normals: every triangle's unnormalised face normal added to its corners, then each
    // normalised; a vertex no triangle uses keeps a zero normal. Makes the normal container when
    // it is missing or empty.
    void UpdateModelNormals() override;

    void SetArrays(std::int32_t vertexQuantity, SmartVector3fDataContainer* vertices, SmartVector3fDataContainer* normals,
                   SmartColorRGBDataContainer* colors, SmartVector2fDataContainer* textures0,
                   std::int32_t triangleQuantity, SmartIntDataContainer* indices, SmartVector2fDataContainer* textures1,
                   SmartVector2fDataContainer* textures2, SmartVector2fDataContainer* textures3,
                   SmartVector2fDataContainer* bumpTextures);
    // Geometry's reallocation, then a new index container of 3 x triangle quantity zeros (none
    // for no triangles).
    void Reallocate(std::int32_t vertexQuantity, std::int32_t triangleQuantity);

    // False, with the outputs untouched, when the triangle or one of its indices lies outside its
    // container.
    bool GetTriangleIndices(std::int32_t i, std::int32_t& i0, std::int32_t& i1, std::int32_t& i2) const;
    bool GetTriangle(std::int32_t i, Vector3& p0, Vector3& p1, Vector3& p2) const;

    std::int32_t GetTriangleQuantity() const { return m_triangleQuantity; }
    SmartIntDataContainer* GetIndices() const { return m_indices.Get(); }

protected:
    ~TriMesh() override;

    // For kinds that draw fewer triangles than their index container holds.
    void SetTriangleQuantity(std::int32_t quantity) { m_triangleQuantity = quantity; }

private:
    std::int32_t m_triangleQuantity = 0;
    Pointer<SmartIntDataContainer> m_indices;
    Spatial* m_effectHost = nullptr;
};

}  // namespace Vesk
