/*
 * Builds a binary space partition out of a triangle list. CreateTree runs a work list of nodes
 * paired with their triangles; for each pair Partition sets the node's plane, keeps the triangles
 * lying in it and hands the rest to two side lists, cutting those that cross. Each non-empty side
 * becomes a child node with its own entry in the work list. Lists are filled and read at the
 * front, so the order of adding decides which triangle gives a plane.
 */
#include "engine/nodes/BspTree.h"

#include "engine/core/LabelDump.h"

#include <utility>
#include <vector>

namespace Vesk {

// constinit demands constant initialisation, so the record is ready before any static object that
// is set up at run time, in whatever file.
constinit const TypeRecord BspTree::TYPE("BspTree", &BspNode::TYPE);

namespace {

// An absolute distance, not scaled to the model: 1e-7 counts as on the plane, 2e-7 as off it.
constexpr float kOnPlane = 1.1920929e-7f;

// The point at parameter t from x to y, every attribute with it; normals come back to unit length.
BspVertex Lerp(const BspVertex& x, const BspVertex& y, float t)
{
    BspVertex p;
    p.position = x.position + t * (y.position - x.position);
    p.normal = (x.normal + t * (y.normal - x.normal)).Normalized();
    p.color = {x.color.r + t * (y.color.r - x.color.r), x.color.g + t * (y.color.g - x.color.g),
               x.color.b + t * (y.color.b - x.color.b)};
    p.uv = x.uv + t * (y.uv - x.uv);
    return p;
}

// Splits a triangle with corners on both sides of the plane; d holds the corners' distances.
void Split(const BspTriangle& tri, const float d[3], BspTriangleList& positive, BspTriangleList& negative)
{
    // (a, b, k) is a cyclic turn of (0, 1, 2) with a crossing edge from a to b, so the pieces
    // below keep the triangle's winding. Partition has set near-zero distances to exactly 0, so a
    // negative product means a real crossing. If the first two edges do not cross, the edge from 1
    // to 2 must.
    int a, b, k;
    if (d[0] * d[1] < 0.0f) a = 0, b = 1, k = 2;
    else if (d[2] * d[0] < 0.0f) a = 2, b = 0, k = 1;
    else a = 1, b = 2, k = 0;
    const BspVertex &A = tri.v[a], &B = tri.v[b], &K = tri.v[k];
    const float dA = d[a], dB = d[b], dK = d[k];

    auto piece = [&tri](BspTriangleList& list, const BspVertex& p0, const BspVertex& p1, const BspVertex& p2) {
        // Starting from a copy carries the has-flags over to every piece.
        BspTriangle t = tri;
        t.v[0] = p0, t.v[1] = p1, t.v[2] = p2;
        list.push_front(t);
    };
    // The signs differ, so the divisor cannot be zero: dA = 3 and dB = -1 give t = 3 / 4, three
    // quarters of the way from A to B.
    const BspVertex P = Lerp(A, B, dA / (dA - dB));
    if (dA > 0.0f) {
        // K lies on B's side: A is cut off as one triangle and the remaining quad becomes two.
        if (dK < 0.0f) {
            const BspVertex Q = Lerp(K, A, dK / (dK - dA));
            piece(positive, P, Q, A);
            piece(negative, P, B, K), piece(negative, P, K, Q);
        } else if (dK == 0.0f) {
            // K is on the plane, so the cut runs through it and each side gets one triangle.
            piece(positive, P, K, A);
            piece(negative, P, B, K);
        } else {
            const BspVertex R = Lerp(B, K, dB / (dB - dK));
            piece(positive, P, R, A), piece(positive, R, K, A);
            piece(negative, P, B, R);
        }
    } else {
        if (dK > 0.0f) {
            const BspVertex Q = Lerp(A, K, dA / (dA - dK));
            piece(positive, P, B, K), piece(positive, P, K, Q);
            piece(negative, P, Q, A);
        } else if (dK < 0.0f) {
            const BspVertex R = Lerp(K, B, dK / (dK - dB));
            piece(positive, P, B, R);
            piece(negative, A, P, R), piece(negative, A, R, K);
        } else {
            piece(positive, P, B, K);
            piece(negative, P, K, A);
        }
    }
}

}  // namespace

void BspTree::AddTriangle(BspTriangleList& list, const Vector3 vertices[3], const Vector3* normals,
                          const ColorRGB* colors, const Vector2* uvs)
{
    // Attributes that are not given stay at their defaults, and the flags record which ones hold
    // data.
    BspTriangle t;
    for (int i = 0; i < 3; ++i) {
        t.v[i].position = vertices[i];
        if (normals) t.v[i].normal = normals[i];
        if (colors) t.v[i].color = colors[i];
        if (uvs) t.v[i].uv = uvs[i];
    }
    t.hasNormals = normals != nullptr, t.hasColors = colors != nullptr, t.hasUVs = uvs != nullptr;
    list.push_front(t);
}

void BspTree::Partition(BspTriangleList& triangles, BspTriangleList& positive, BspTriangleList& negative)
{
    // A degenerate first triangle leaves the normal zero, so every triangle lies "on" the plane
    // and the node keeps them all: no NaN plane, and the build ends.
    const BspTriangle& first = triangles.front();
    // The list must not be empty. first refers into it, so the plane and the copy are taken before
    // pop_front ends that reference.
    ModelPlane() = Plane::FromPoints(first.v[0].position, first.v[1].position, first.v[2].position);
    m_coplanar.clear();
    m_coplanar.push_front(first);
    triangles.pop_front();

    while (!triangles.empty()) {
        const BspTriangle tri = triangles.front();
        triangles.pop_front();
        float d[3];
        bool anyPositive = false, anyNegative = false;
        for (int i = 0; i < 3; ++i) {
            d[i] = ModelPlane().DistanceTo(tri.v[i].position);
            if (d[i] > kOnPlane) anyPositive = true;
            else if (d[i] < -kOnPlane) anyNegative = true;
            else d[i] = 0.0f;
        }
        if (anyPositive && anyNegative) Split(tri, d, positive, negative);
        else if (anyPositive) positive.push_front(tri);
        else if (anyNegative) negative.push_front(tri);
        else m_coplanar.push_front(tri);
    }
}

void BspTree::CreateTree(BspTriangleList& triangles)
{
    struct Work {
        BspTree* node;
        BspTriangleList triangles;
    };
    std::vector<Work> work;
    work.push_back({this, std::move(triangles)});
    // A moved-from deque has no guaranteed content; clearing it makes the promise of an emptied
    // list hold.
    triangles.clear();
    while (!work.empty()) {
        // Moved out before the pop, since the push_back calls below may reallocate the vector.
        Work item = std::move(work.back());
        work.pop_back();
        if (item.triangles.empty()) continue;
        BspTriangleList positive, negative;
        item.node->Partition(item.triangles, positive, negative);
        if (!positive.empty()) {
            auto* child = new BspTree;
            item.node->SetPositiveChild(child);
            work.push_back({child, std::move(positive)});
        }
        if (!negative.empty()) {
            auto* child = new BspTree;
            item.node->SetNegativeChild(child);
            work.push_back({child, std::move(negative)});
        }
    }
}

std::unique_ptr<StringTree> BspTree::DumpFields(bool expand) { return DumpLabelOver<BspTree, BspNode>(*this, expand); }

}  // namespace Vesk
