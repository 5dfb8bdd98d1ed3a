#pragma once
// Small indexed meshes for the level-of-detail tests: closed ones (a box, a sphere, a torus) with
// shared vertices and outward winding, and a flat grid with a boundary.

#include "foundation/Vector3.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace Vesk::Shapes {

struct Shape {
    std::vector<Vector3> vertices;
    std::vector<std::int32_t> indices;

    std::int32_t VertexQuantity() const { return static_cast<std::int32_t>(vertices.size()); }
    std::int32_t TriangleQuantity() const { return static_cast<std::int32_t>(indices.size() / 3); }
    void Quad(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)  // counter-clockwise
    {
        indices.insert(indices.end(), {a, b, c, a, c, d});
    }
};

// The box [-1, 1]^3 with n x n squares on each face.
inline Shape Box(int n)
{
    Shape s;
    std::map<std::tuple<int, int, int>, std::int32_t> ids;
    auto at = [&](int x, int y, int z) {
        auto [it, fresh] = ids.try_emplace({x, y, z}, s.VertexQuantity());
        if (fresh) s.vertices.push_back({2.0f * x / n - 1, 2.0f * y / n - 1, 2.0f * z / n - 1});
        return it->second;
    };
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side <= n; side += n)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    // (u, v) spans the face; the winding turns with the side so every face faces out.
                    auto corner = [&](int u, int v) {
                        int p[3];
                        p[axis] = side, p[(axis + 1) % 3] = u, p[(axis + 2) % 3] = v;
                        return at(p[0], p[1], p[2]);
                    };
                    if (side == n)
                        s.Quad(corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1));
                    else
                        s.Quad(corner(i, j), corner(i, j + 1), corner(i + 1, j + 1), corner(i + 1, j));
                }
    return s;
}

// The unit sphere of `stacks` bands between its poles and `slices` around.
inline Shape Sphere(int stacks, int slices)
{
    Shape s;
    s.vertices.push_back({0, 0, 1});
    for (int i = 1; i < stacks; ++i) {
        const float theta = 3.14159265f * i / stacks;
        for (int j = 0; j < slices; ++j) {
            const float phi = 2.0f * 3.14159265f * j / slices;
            s.vertices.push_back({std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)});
        }
    }
    s.vertices.push_back({0, 0, -1});
    const std::int32_t south = s.VertexQuantity() - 1;
    auto ring = [&](int i, int j) { return 1 + (i - 1) * slices + (j % slices); };
    for (int j = 0; j < slices; ++j) {
        s.indices.insert(s.indices.end(), {0, ring(1, j), ring(1, j + 1)});
        for (int i = 1; i + 1 < stacks; ++i) s.Quad(ring(i, j), ring(i + 1, j), ring(i + 1, j + 1), ring(i, j + 1));
        s.indices.insert(s.indices.end(), {south, ring(stacks - 1, j + 1), ring(stacks - 1, j)});
    }
    return s;
}

// A torus of radii 1 and 0.4, `around` steps along the ring and `across` round the tube.
inline Shape Torus(int around, int across)
{
    Shape s;
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j) {
            const float u = 2.0f * 3.14159265f * i / around, v = 2.0f * 3.14159265f * j / across;
            const float r = 1.0f + 0.4f * std::cos(v);
            s.vertices.push_back({r * std::cos(u), r * std::sin(u), 0.4f * std::sin(v)});
        }
    auto id = [&](int i, int j) { return (i % around) * across + (j % across); };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j) s.Quad(id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1));
    return s;
}

// The flat square [0, n]^2 in the plane z = 0, two triangles per unit square, vertices row by row.
inline Shape Grid(int n)
{
    Shape s;
    for (int r = 0; r <= n; ++r)
        for (int c = 0; c <= n; ++c) s.vertices.push_back({static_cast<float>(c), static_cast<float>(r), 0.0f});
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const std::int32_t a = r * (n + 1) + c;
            s.Quad(a, a + 1, a + n + 2, a + n + 1);
        }
    return s;
}

}  // namespace Vesk::Shapes
