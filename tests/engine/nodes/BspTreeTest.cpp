// BSP nodes: building a tree from triangles, the draw order by the camera's side, point location.

#include "engine/nodes/BspTree.h"
#include "tests/engine/core/FrameChecks.h"
#include "tests/engine/nodes/NodeDrawFixture.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

using Fixture::DrawRig;
using Fixture::ExpectNear;
using Fixture::Log;
using Fixture::NamedLeaf;

// The splitting plane is z = 0 (the first triangle); the second triangle gets its corners at the
// given heights above that plane.
struct SplitCase {
    const char* what;
    float d[3];
    std::vector<std::vector<Vector3>> positive, negative;  // list order: front first
};

BspTriangle Corner(float z0, float z1, float z2)
{
    BspTriangle t;
    t.v[0].position = {0, 0, z0};
    t.v[1].position = {2, 0, z1};
    t.v[2].position = {0, 2, z2};
    return t;
}

void ExpectTriangles(const BspNode* node, const std::vector<std::vector<Vector3>>& want)
{
    if (want.empty()) {
        EXPECT_EQ(node, nullptr);
        return;
    }
    ASSERT_NE(node, nullptr);
    // A side's node keeps its first triangle as its plane and sorts the rest below it; the pieces
    // gathered here are the node's coplanar triangle and those of its subtree, in list order.
    std::vector<std::vector<Vector3>> got;
    std::vector<const BspNode*> pending{node};
    while (!pending.empty()) {
        const BspNode* n = pending.back();
        pending.pop_back();
        for (const BspTriangle& t : n->GetCoplanarTriangles())
            got.push_back({t.v[0].position, t.v[1].position, t.v[2].position});
        for (int slot : {2, 0})
            if (auto* child = As<BspNode>(n->GetChild(slot).Get())) pending.push_back(child);
    }
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        for (int k = 0; k < 3; ++k) ExpectNear(got[i][k], want[i][k]);
}

TEST(BspTreeTest, SplitsTrianglesThatCrossThePlane)
{
    const Vector3 v0{0, 0, 1}, v1{2, 0, -1}, v2{0, 2, 0};
    const Vector3 mid01{1, 0, 0};
    const SplitCase cases[] = {
        {"d = (1, -1, 0): along V0-V1 at its midpoint", {1, -1, 0}, {{mid01, v2, v0}}, {{mid01, v1, v2}}},
        {"d = (1, -1, 1): one negative, two positive",
         {1, -1, 1},
         // (P, R, A) and (R, K, A) lie in one plane, so the positive node keeps both, the later
         // insert in front.
         {{{1, 0, 0}, {1, 1, 0}, {0, 0, 1}}, {{1, 1, 0}, {0, 2, 1}, {0, 0, 1}}},
         {{{1, 0, 0}, {2, 0, -1}, {1, 1, 0}}}},
        {"all positive", {1, 2, 3}, {{{0, 0, 1}, {2, 0, 2}, {0, 2, 3}}}, {}},
        {"all negative", {-1, -1, -1}, {}, {{{0, 0, -1}, {2, 0, -1}, {0, 2, -1}}}},
        {"a corner 1e-8 off the plane lies on it", {1e-8f, 1e-8f, 1e-8f}, {}, {}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.what);
        BspTriangleList list;
        const Vector3 plane[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        list.push_back(Corner(c.d[0], c.d[1], c.d[2]));
        BspTree::AddTriangle(list, plane);  // the first triangle gives the plane
        Pointer<BspTree> tree = new BspTree(list);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(tree->ModelPlane(), Plane({0, 0, 1}, 0.0f));
        ExpectTriangles(As<BspNode>(tree->GetPositiveChild().Get()), c.positive);
        ExpectTriangles(As<BspNode>(tree->GetNegativeChild().Get()), c.negative);
        const std::size_t coplanar = c.positive.empty() && c.negative.empty() ? 2 : 1;
        EXPECT_EQ(tree->GetCoplanarTriangles().size(), coplanar);
    }
}

TEST(BspTreeTest, SplitPiecesCarryInterpolatedAttributes)
{
    BspTriangleList list;
    const Vector3 plane[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Vector3 crossing[3] = {{0, 0, 1}, {2, 0, -1}, {0, 2, 0}};
    const Vector3 normals[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const ColorRGB colors[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Vector2 uvs[3] = {{0, 0}, {1, 0}, {0, 1}};
    BspTree::AddTriangle(list, crossing, normals, colors, uvs);
    BspTree::AddTriangle(list, plane);
    Pointer<BspTree> tree = new BspTree(list);
    auto* positive = As<BspNode>(tree->GetPositiveChild().Get());
    ASSERT_NE(positive, nullptr);
    const BspTriangle& piece = positive->GetCoplanarTriangles().front();
    EXPECT_TRUE(piece.hasNormals && piece.hasColors && piece.hasUVs);
    ExpectNear(piece.v[0].normal, Vector3(1, 1, 0).Normalized());
    EXPECT_FLOAT_EQ(piece.v[0].color.r, 0.5f);
    EXPECT_FLOAT_EQ(piece.v[0].uv.x, 0.5f);
    ExpectNear(piece.v[1].normal, {0, 0, 1});  // V2, copied
}

TEST(BspTreeTest, ALongListBuildsWithoutDeepRecursionAndADegeneratePlaneStaysFinite)
{
    BspTriangleList list;
    for (int i = 0; i < 5000; ++i) {
        const float z = static_cast<float>(i);
        const Vector3 t[3] = {{0, 0, z}, {1, 0, z}, {0, 1, z}};
        BspTree::AddTriangle(list, t);  // each below the next: a chain 5,000 deep
    }
    Pointer<BspTree> tree = new BspTree(list);
    EXPECT_EQ(tree->ModelPlane(), Plane({0, 0, 1}, 4999.0f));

    const Vector3 line[3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    const Vector3 other[3] = {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}};
    BspTree::AddTriangle(list, other);
    BspTree::AddTriangle(list, line);
    Pointer<BspTree> flat = new BspTree(list);
    EXPECT_EQ(flat->ModelPlane(), Plane({0, 0, 0}, 0.0f));
    EXPECT_EQ(flat->GetCoplanarTriangles().size(), 2u);
}

struct Split {
    Split()
    {
        node = new BspNode;
        node->ModelPlane() = Plane({0, 0, 1}, 0.0f);
        node->SetPositiveChild(NamedLeaf("+"));
        node->SetNegativeChild(NamedLeaf("-"));
        node->SetChild(1, NamedLeaf("coplanar"));
        node->SetDrawHook([] { Fixture::CallLog().push_back("hook"); });
        node->UpdateWorldTransform(0.0f);
    }
    Pointer<BspNode> node;
};

TEST(BspNodeTest, DrawsTheFarSideFirstWhenTheViewCanReachIt)
{
    struct Case {
        const char* what;
        Vector3 eye, direction;
        Log drawn;
    };
    const Case cases[] = {
        {"positive side looking across", {0, 0, 5}, {0, 0, -1}, {"-:draw", "hook", "+:draw"}},
        {"positive side looking away", {0, 0, 5}, {0, 0, 1}, {"+:draw"}},
        {"negative side looking across", {0, 0, -5}, {0, 0, 1}, {"+:draw", "hook", "-:draw"}},
        {"negative side looking away", {0, 0, -5}, {0, 0, -1}, {"-:draw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Split split;
        DrawRig rig;
        rig.camera->SetFrustumFromFov(60.0f, 1.0f, 1.0f, 100.0f);
        rig.Look(c.eye, c.direction);
        EXPECT_EQ(rig.Draw(*split.node), c.drawn);
    }
}

TEST(BspNodeTest, FindsTheNodeHoldingAPoint)
{
    Split split;
    auto* inner = new BspNode;
    inner->ModelPlane() = Plane({1, 0, 0}, 0.0f);
    split.node->SetPositiveChild(inner);
    split.node->LocalTranslate() = {0, 0, 2};  // the plane moves to z = 2 in the world
    split.node->UpdateWorldTransform(0.0f);
    EXPECT_FLOAT_EQ(split.node->GetWorldPlane().constant, 2.0f);
    EXPECT_EQ(split.node->GetContainingNode({0, 0, 2}), inner);   // on the plane: positive side
    EXPECT_EQ(inner->GetContainingNode({5, 0, 0}), inner);        // a leaf holds every point
    EXPECT_EQ(split.node->GetContainingNode({0, 0, -1}), nullptr);  // the negative side is a leaf, not a BSP node
}

}  // namespace
}  // namespace Vesk
