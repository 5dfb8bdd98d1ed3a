#pragma once
// A BSP node that builds a whole tree of BSP nodes from a list of triangles: each node's plane is
// the plane of the first triangle it is given; the others are split by it into the two sides.

#include "engine/nodes/BspNode.h"

namespace Vesk {

class BspTree : public BspNode {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    BspTree() = default;
    // Builds the tree from the list, which is emptied.
    explicit BspTree(BspTriangleList& triangles) { CreateTree(triangles); }

    std::unique_ptr<StringTree> DumpFields(bool expand) override;

    // Copies of the given corners and the attributes that are given, at the front of the list.
    static void AddTriangle(BspTriangleList& list, const Vector3 vertices[3], const Vector3* normals = nullptr,
                            const ColorRGB* colors = nullptr, const Vector2* uvs = nullptr);
    // Builds this node and its subtrees from the list, which is emptied. The subtrees are made
    // from a work list, so a long list of triangles cannot exhaust the stack.
    void CreateTree(BspTriangleList& triangles);

protected:
    ~BspTree() override = default;

private:
    // Takes this node's plane and coplanar triangle from the list's first triangle and sorts the
    // rest into the two sides.
    void Partition(BspTriangleList& triangles, BspTriangleList& positive, BspTriangleList& negative);
};

}  // namespace Vesk
