// The billboard node turns about its model y-axis towards the camera, and its children with it.

#include "engine/nodes/BillboardNode.h"
#include "tests/engine/core/FrameChecks.h"
#include "tests/engine/nodes/NodeDrawFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vesk {
namespace {

using Fixture::DrawRig;
using Fixture::ExpectNear;
using Fixture::NamedLeaf;

struct Board {
    Board()
    {
        board = new BillboardNode;
        child = NamedLeaf("face");
        child->LocalTranslate() = {0, 0, 1};  // one unit along the board's model z-axis
        board->AttachChild(child);
    }
    Pointer<BillboardNode> board;
    Fixture::Leaf* child;
};

TEST(BillboardNodeTest, ChildrenFaceTheCamera)
{
    struct Case {
        Vector3 camera;
        Vector3 face;  // where the child at model z = 1 lands
    };
    const Case cases[] = {
        {{5, 0, 0}, {1, 0, 0}},
        {{0, 3, -4}, {0, 0, -1}},
        {{-2, 9, 2}, {-std::sqrt(0.5f), 0, std::sqrt(0.5f)}},
    };
    for (const Case& c : cases) {
        Board b;
        b.board->UpdateWorldTransform(0.0f);
        DrawRig rig;
        rig.Look(c.camera, -c.camera);
        EXPECT_EQ(rig.Draw(*b.board), (Fixture::Log{"face:draw"}));
        ExpectNear(b.board->WorldRotate() * Vector3(0, 0, 1), c.face);
        ExpectNear(b.child->GetWorldMatrix().GetTranslation(), c.face);
    }
}

TEST(BillboardNodeTest, ACameraOnTheAxisChangesNothing)
{
    Board b;
    b.board->LocalTranslate() = {0, -2, 0};
    b.board->UpdateWorldTransform(0.0f);
    DrawRig rig;
    rig.Look({0, 7, 0}, {0, -1, 0});
    rig.Draw(*b.board);
    ExpectNear(b.board->WorldRotate() * Vector3(0, 0, 1), {0, 0, 1});
    ExpectNear(b.board->WorldTranslate(), {0, -2, 0});
    // The children were not brought up to date in that draw.
    ExpectNear(b.child->GetWorldMatrix().GetTranslation(), {0, 0, 0});
}

TEST(BillboardNodeTest, ScaleIsTheLargestLocalComponentTimesTheParents)
{
    Pointer<Node> parent = new Node;
    parent->LocalScale() = {2, 2, 2};
    Board b;
    b.board->LocalScale() = {1, 3, 2};
    parent->AttachChild(b.board.Get());
    parent->UpdateWorldTransform(0.0f);
    DrawRig rig;
    rig.Look({0, 0, 50}, {0, 0, -1});
    rig.Draw(*b.board);
    EXPECT_FLOAT_EQ(b.board->WorldScale(), 6.0f);
    ExpectNear(b.child->GetWorldMatrix().GetTranslation(), {0, 0, 6});

    // Shrunk to nothing: the frame stays finite.
    b.board->LocalScale() = {0, 0, 0};
    rig.Draw(*b.board);
    EXPECT_EQ(b.board->WorldScale(), 0.0f);
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) EXPECT_TRUE(std::isfinite(b.child->GetWorldMatrix().m[r][col]));
}

}  // namespace
}  // namespace Vesk
