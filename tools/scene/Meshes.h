#pragma once
// Triangle lists for the parts that build their shapes vertex by vertex: every triangle has three
// vertices of its own, with a normal and texture coordinates each, drawn through the model effect.

#include "engine/geometry/TriMesh.h"

#include <vector>

namespace show {

class TriangleList {
public:
    void Add(const Vesk::Vector3& p, const Vesk::Vector3& n, const Vesk::Vector2& uv);
    // The two triangles of the quad at `origin` spanned by `across` and `up`, facing
    // across x up, with texture coordinates 0 to `repeat` over it.
    void Quad(const Vesk::Vector3& origin, const Vesk::Vector3& across, const Vesk::Vector3& up,
              const Vesk::Vector2& repeat = {1, 1});
    // The same plane cut into cells x rows quads, so that per-vertex lighting (a spot light's
    // cone) can show within it.
    void Grid(const Vesk::Vector3& origin, const Vesk::Vector3& across, const Vesk::Vector3& up, int cells, int rows,
              const Vesk::Vector2& repeat = {1, 1});
    // A sphere of `slices` x `stacks` faces about `centre`, smooth-shaded, facing out.
    void Sphere(const Vesk::Vector3& centre, float radius, int slices, int stacks);

    int Count() const { return static_cast<int>(m_points.size()); }
    const Vesk::Vector2& Uv(int i) const { return m_uvs[static_cast<std::size_t>(i)]; }
    // The mesh of the triangles added so far, its bound made and the model effect attached, with
    // the vertices' colours and bump-map coordinates if given.
    Vesk::Pointer<Vesk::TriMesh> Mesh(const char* name, Vesk::SmartColorRGBDataContainer* colors = nullptr,
                                      Vesk::SmartVector2fDataContainer* bump = nullptr) const;

private:
    std::vector<Vesk::Vector3> m_points, m_normals;
    std::vector<Vesk::Vector2> m_uvs;
};

}  // namespace show
