/*
 * Builds triangle soup in three parallel arrays of positions, normals and texture coordinates,
 * then copies it into an engine mesh. Quad goes through Grid, and Grid and Sphere through Add,
 * which alone writes the arrays and so keeps them the same length. Shapes may be added in turn;
 * Mesh leaves the list as it was.
 */
#include "tools/scene/Meshes.h"

#include "engine/effects/EffectModel.h"

#include <cmath>

namespace show {

using Vesk::Vector2;
using Vesk::Vector3;

void TriangleList::Add(const Vector3& p, const Vector3& n, const Vector2& uv)
{
    m_points.push_back(p);
    m_normals.push_back(n);
    m_uvs.push_back(uv);
}

void TriangleList::Quad(const Vector3& origin, const Vector3& across, const Vector3& up, const Vector2& repeat)
{
    Grid(origin, across, up, 1, 1, repeat);
}

void TriangleList::Grid(const Vector3& origin, const Vector3& across, const Vector3& up, int cells, int rows,
                        const Vector2& repeat)
{
    // One normal serves the whole plane, so `across` and `up` must be neither zero nor parallel.
    const Vector3 normal = across.Cross(up).Normalized();
    const int corner[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cells; ++c)
            for (const auto& k : corner) {
                // Neighbouring cells work out a shared edge from the same quotient, so no cracks
                // open: with 4 cells, cell 0's right and cell 1's left are both 1/4.
                const float u = float(c + k[0]) / cells, v = float(r + k[1]) / rows;
                Add(origin + across * u + up * v, normal, {u * repeat.x, v * repeat.y});
            }
}

void TriangleList::Sphere(const Vector3& centre, float radius, int slices, int stacks)
{
    const float pi = 3.14159265f;
    auto at = [&](int i, int j) {
        const float theta = 2.0f * pi * i / slices, phi = pi * j / stacks;
        return Vector3(std::sin(phi) * std::cos(theta), std::cos(phi), -std::sin(phi) * std::sin(theta));
    };
    // The unit direction doubles as the normal. At the seam `i` runs on to `slices` rather than
    // wrapping to 0, so u ends at 1.
    auto add = [&](int i, int j) {
        const Vector3 n = at(i, j);
        Add(centre + n * radius, n, {float(i) / slices, float(j) / stacks});
    };
    // Each slice yields 2 * (stacks - 1) triangles: 8 slices by 4 stacks make 48, or 144 vertices.
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            // Counter-clockwise seen from outside; the poles' degenerate halves are left out.
            if (j > 0) {
                add(i, j);
                add(i, j + 1);
                add(i + 1, j);
            }
            if (j + 1 < stacks) {
                add(i + 1, j);
                add(i, j + 1);
                add(i + 1, j + 1);
            }
        }
}

// `colors` and `bump`, where given, need Count() entries in the order the vertices were added.
Vesk::Pointer<Vesk::TriMesh> TriangleList::Mesh(const char* name, Vesk::SmartColorRGBDataContainer* colors,
                                                Vesk::SmartVector2fDataContainer* bump) const
{
    const int count = Count();
    auto* vertices = new Vesk::SmartVector3fDataContainer(count);
    auto* normals = new Vesk::SmartVector3fDataContainer(count);
    auto* uvs = new Vesk::SmartVector2fDataContainer(count);
    auto* indices = new Vesk::SmartIntDataContainer(count);
    for (int i = 0; i < count; ++i) {
        vertices->GetData()[i] = m_points[static_cast<std::size_t>(i)];
        normals->GetData()[i] = m_normals[static_cast<std::size_t>(i)];
        uvs->GetData()[i] = m_uvs[static_cast<std::size_t>(i)];
        // No vertex is shared, so the indices simply count up.
        indices->GetData()[i] = i;
    }
    Vesk::Pointer<Vesk::TriMesh> mesh =
        new Vesk::TriMesh(count, vertices, normals, colors, uvs, count / 3, indices, nullptr, nullptr, nullptr, bump);
    mesh->SetName(name);
    mesh->UpdateModelBound();
    mesh->AttachEffectState(new Vesk::EffectModel);
    return mesh;
}

}  // namespace show
