#pragma once
// A convex polygon drawn over the frame: an object outside the scene graph that owns one triangle
// mesh holding the polygon as a fan. The OpenGL renderer's draw of it produces nothing.

#include "engine/geometry/TriMesh.h"

namespace Vesk {

class ScreenPolygon : public Object {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    ScreenPolygon() = default;
    // The vertices in order around a convex outline; fewer than three make a mesh of no triangles.
    ScreenPolygon(std::int32_t vertexQuantity, SmartVector3fDataContainer* vertices, SmartVector3fDataContainer* normals,
                  SmartColorRGBDataContainer* colors, SmartVector2fDataContainer* textures0,
                  SmartVector2fDataContainer* textures1, SmartVector2fDataContainer* textures2,
                  SmartVector2fDataContainer* textures3, SmartVector2fDataContainer* bumpTextures);

    void Load(Stream& stream, StreamLink& link) override;
    // A mesh too small to be a polygon fails the load.
    void Link(Stream& stream, StreamLink& link) override;
    bool Register(Stream& stream) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override { return Object::GetDiskUsed() + 4; }
    Object* GetObjectByName(const char* name) override;
    void GetAllObjectsByName(const char* name, std::vector<Object*>& found) override;
    void VisitOwned(const std::function<void(const Object*)>& visit) const override;

    // The mesh's collapsed states, once they exist, then the renderer's screen-polygon draw.
    void Draw(Renderer& renderer);

    TriMesh* GetMesh() const { return m_mesh.Get(); }

protected:
    ~ScreenPolygon() override = default;

private:
    Pointer<TriMesh> m_mesh;
};

}  // namespace Vesk
