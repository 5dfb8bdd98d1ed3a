// Switch and distance level-of-detail nodes.

#include "engine/nodes/DlodNode.h"
#include "engine/nodes/SwitchNode.h"
#include "tests/engine/nodes/NodeDrawFixture.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

using Fixture::DrawRig;
using Fixture::Log;
using Fixture::NamedLeaf;

// Child a sits at x = -5 and b at x = 5, so a pick ray fired along one of those lines can hit only
// one of them.
TEST(SwitchNodeTest, DrawsOnlyTheActiveChildButUpdatesAll)
{
    Pointer<SwitchNode> node = new SwitchNode(3, 1);
    auto* a = NamedLeaf("a");
    auto* b = NamedLeaf("b");
    a->LocalTranslate() = {-5, 0, 0};
    b->LocalTranslate() = {5, 0, 0};
    node->AttachChild(a);
    node->AttachChild(b);
    node->SetActiveChild(1);
    node->UpdateWorldTransform(0.0f);
    node->UpdateWorldBound();
    EXPECT_EQ(a->GetWorldMatrix().GetTranslation(), Vector3(-5, 0, 0));
    // The leaf centres lie 10 apart, so a sphere round both needs a radius of at least 5, and 6
    // leaves a further 1 for the leaves' own extent.
    EXPECT_GE(node->WorldBound().radius, 6.0f - 1e-4f);  // encloses both children

    DrawRig rig;
    EXPECT_EQ(rig.Draw(*node), (Log{"b:draw"}));
    for (std::int32_t index : {-1, 2, 3, 99}) {
        SCOPED_TRACE(index);
        node->SetActiveChild(index);  // off, an empty slot, past the slots
        EXPECT_TRUE(rig.Draw(*node).empty());
        // This ray runs through b, which the same ray does hit further down once slot 1 is active,
        // so an empty result here comes from the index alone.
        PickArray picks;
        node->Pick({5, 0, -10}, {0, 0, 1}, picks);
        EXPECT_TRUE(picks.empty());
    }
    node->SetActiveChild(1);
    // Both picks below share this array, so the final count of one also shows that the ray through
    // a added nothing.
    PickArray picks;
    node->Pick({-5, 0, -10}, {0, 0, 1}, picks);  // through a, which is not active
    EXPECT_TRUE(picks.empty());
    node->Pick({5, 0, -10}, {0, 0, 1}, picks);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0]->object.Get(), b);
}

struct LodCase {
    const char* what;
    float scale;
    float intervals[2][2];
    float distance;
    const char* drawn;  // null: nothing
};

TEST(DlodNodeTest, ChoosesTheFirstIntervalHoldingTheCameraDistance)
{
    // Intervals are half-open: with 0 to 10 and 10 to 20, a distance of 10 belongs to child 1 and
    // 20 belongs to nobody. They are given in model units and grow with the world scale, so at
    // scale 2 child 0 reaches to 20 and still holds 19.9.
    const LodCase cases[] = {
        {"at the boundary", 1, {{0, 10}, {10, 20}}, 10.0f, "1"},
        {"just inside child 0", 1, {{0, 10}, {10, 20}}, 9.99f, "0"},
        {"at the far end", 1, {{0, 10}, {10, 20}}, 20.0f, nullptr},
        {"scale 2 stretches child 0", 2, {{0, 10}, {10, 20}}, 19.9f, "0"},
        {"scale 2 moves the boundary", 2, {{0, 10}, {10, 20}}, 20.0f, "1"},
        {"scale 2 far end", 2, {{0, 10}, {10, 20}}, 40.0f, nullptr},
        {"overlap: the lower index wins", 1, {{0, 15}, {10, 20}}, 12.0f, "0"},
    };
    for (const LodCase& c : cases) {
        SCOPED_TRACE(c.what);
        Pointer<Node> root = new Node;
        auto* lod = new DlodNode(2, 1);
        root->AttachChild(lod);
        root->LocalTranslate() = {3, 0, 0};
        lod->LocalScale() = {c.scale, c.scale, c.scale};
        lod->SetModelCenter({0, 1, 0});  // world centre (3, s, 0)
        lod->AttachChild(NamedLeaf("0"));
        lod->AttachChild(NamedLeaf("1"));
        for (int i = 0; i < 2; ++i) lod->SetModelDistance(i, c.intervals[i][0], c.intervals[i][1]);
        // The update has to precede the draw, because the world centre and the scaled distances
        // come from the world transform. Starting at the root brings in its offset of 3.
        root->UpdateWorldTransform(2.5f);
        EXPECT_EQ(lod->GetUpdateTime(), 2.5f);

        DrawRig rig;
        // The eye shares x and y with the world centre, so its distance from the centre is exactly
        // c.distance along z.
        rig.Look({3, c.scale, -c.distance}, {0, 0, 1});
        const Log drawn = rig.Draw(*lod);
        if (c.drawn) EXPECT_EQ(drawn, (Log{std::string(c.drawn) + ":draw"}));
        else EXPECT_TRUE(drawn.empty());
        EXPECT_EQ(lod->GetWorldCenter().x, 3.0f);
    }
}

// The subtree's transforms wait for the draw, then follow the recorded time's frame.
TEST(DlodNodeTest, BringsItsSubtreeUpToDateWhenDrawn)
{
    Pointer<DlodNode> lod = new DlodNode(1, 1);
    auto* leaf = NamedLeaf("0");
    leaf->LocalTranslate() = {0, 4, 0};
    lod->AttachChild(leaf);
    lod->SetModelDistance(0, 0, 100);
    // This only records the time for the node's children. The leaf's world translation stays at
    // the origin until the draw below moves it to (0, 4, 0).
    lod->UpdateWorldTransform(1.0f);
    EXPECT_EQ(leaf->GetWorldMatrix().GetTranslation(), Vector3(0, 0, 0));
    DrawRig rig;
    rig.Look({0, 0, -5}, {0, 0, 1});
    EXPECT_EQ(rig.Draw(*lod), (Log{"0:draw"}));
    EXPECT_EQ(leaf->GetWorldMatrix().GetTranslation(), Vector3(0, 4, 0));
}

TEST(DlodNodeTest, SettingPastTheEndGrowsBothArraysOfThatBound)
{
    Pointer<DlodNode> lod = new DlodNode(1, 1);
    // Index 5 needs six entries, so the minimum array grows from 1 to 6 while the maximum array
    // keeps its own size. Code that walks both must therefore not assume equal lengths.
    lod->SetModelMinDistance(5, 7.0f);
    EXPECT_EQ(lod->GetMinCount(), 6);
    EXPECT_EQ(lod->GetMaxCount(), 1);
    lod->SetModelMaxDistance(2, 9.0f);
    EXPECT_EQ(lod->GetMaxCount(), 3);
}

}  // namespace
}  // namespace Vesk
