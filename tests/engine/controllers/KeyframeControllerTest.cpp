/*
 * Checks how a keyframe controller turns a time into the translation, rotation and scale of the
 * node it is attached to. Keys are put straight into the channels, SetMaxTime sets the end of the
 * time range, and Update then writes the result into the node. The cases cover channels with their
 * own times, channels that share one list of times, an owner that is no spatial, and the saved
 * record.
 */
#include "engine/controllers/KeyframeController.h"
#include "engine/core/Node.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vesk {
namespace {

// Builds a controller whose translation and scale have times of their own and whose rotation has
// no keys. The single scale key gives 3 at whatever time is asked.
Pointer<KeyframeController> Separate()
{
    Pointer<KeyframeController> c = new KeyframeController;
    c->translate.times = {0.0f, 1.0f, 2.0f};
    c->translate.keys = {{0, 0, 0}, {10, 0, 0}, {10, 20, 0}};
    c->scale.times = {1.0f};
    c->scale.keys = {3.0f};
    c->SetMaxTime(2.0f);
    return c;
}

TEST(KeyframeController, ChannelsFollowTheControllerTime)
{
    struct Case {
        std::int32_t repeat;
        float time;
        Vector3 translate;
    };
    const Case cases[] = {
        {0, -1.0f, {0, 0, 0}},   // before the first key
        {0, 1.0f, {10, 0, 0}},   // at a key
        {0, 0.25f, {2.5f, 0, 0}},
        {0, 1.5f, {10, 10, 0}},
        {0, 9.0f, {10, 20, 0}},  // after the last
        {1, 5.0f, {10, 0, 0}},   // wrapped into 0..2: 1 s
        {0, 0.5f, {5, 0, 0}},    // searched backwards from the last index
    };
    Pointer<Node> node = new Node;
    Pointer<KeyframeController> c = Separate();
    node->AttachController(c.Get());
    // The cases run in order on one controller, so the key index found by one is where the next
    // search starts. Reordering them changes which searches are exercised.
    for (const Case& k : cases) {
        c->SetRepeatType(k.repeat);
        c->Update(k.time);
        EXPECT_EQ(node->LocalTranslate(), k.translate) << k.time;
        EXPECT_EQ(node->LocalScale(), Vector3(3, 3, 3));
    }
    node->LocalRotate() = Quaternion(0.5f, 0.5f, 0.5f, 0.5f);
    // Time 0.3 lies between the keys at 0 and 1, so x becomes 10 x 0.3 = 3, the value that must
    // survive the inactive update below.
    c->Update(0.3f);
    EXPECT_EQ(node->LocalRotate(), Quaternion(0.5f, 0.5f, 0.5f, 0.5f));  // no rotation keys: untouched
    c->SetActive(false);
    c->Update(1.5f);
    EXPECT_EQ(node->LocalTranslate(), Vector3(3, 0, 0));  // as the last active update left it
}

TEST(KeyframeController, SharedKeysAndSlerpWithoutFlip)
{
    Pointer<Node> node = new Node;
    Pointer<KeyframeController> c = new KeyframeController;
    // The channels leave their own times empty and use this list. Time 1 is halfway through 0..2,
    // giving x = 4 / 2 = 2 and scale 1 + (3 - 1) / 2 = 2.
    c->sharedTimes = {0.0f, 2.0f};
    c->translate.keys = {{0, 0, 0}, {4, 0, 0}};
    c->rotate.keys = {Quaternion::Identity(), -Quaternion::Identity()};  // q and -q: the long way
    c->scale.keys = {1.0f, 3.0f};
    c->SetMaxTime(2.0f);
    node->AttachController(c.Get());
    c->Update(1.0f);
    EXPECT_EQ(node->LocalTranslate(), Vector3(2, 0, 0));
    EXPECT_EQ(node->LocalScale(), Vector3(2, 2, 2));
    EXPECT_EQ(c->sharedLast, 0);
    // The plain slerp between q and -q is degenerate at its midpoint; either way the result is a
    // unit quaternion made through the rotation matrix.
    const Quaternion q = node->LocalRotate();
    EXPECT_NEAR(q.SquaredNorm(), 1.0f, 1e-5f);
}

TEST(KeyframeController, OnlyASpatialIsMoved)
{
    struct Plain : Object {};
    Pointer<Plain> plain = new Plain;
    Pointer<KeyframeController> c = Separate();
    plain->AttachController(c.Get());
    EXPECT_FALSE(c->Update(1.0f));  // nothing to move, nothing crashes
}

TEST(KeyframeController, RecordsRoundTripAtTheirDiskSize)
{
    Pointer<KeyframeController> shared = new KeyframeController;
    shared->sharedTimes = {0.0f, 1.0f};
    shared->translate.keys = {{1, 2, 3}, {4, 5, 6}};
    shared->rotate.keys = {Quaternion::Identity(), Quaternion(0, 1, 0, 0)};
    shared->scale.keys = {1.0f, 2.0f};
    Pointer<KeyframeController> separate = Separate();
    separate->SetName("walk");
    // One controller for each layout: shared times, separate times, and no keys.
    for (const Pointer<KeyframeController>& c : {shared, separate, Pointer<KeyframeController>(new KeyframeController)}) {
        Stream out;
        out.Insert(c.Get());
        const std::int32_t disk = out.GetDiskUsed();
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(out.SaveToMemory(bytes));
        EXPECT_EQ(bytes.size(), static_cast<std::size_t>(13 + disk));
        Stream in;
        ASSERT_TRUE(in.LoadFromMemory(0, static_cast<std::int32_t>(bytes.size()), bytes.data()));
        auto* loaded = As<KeyframeController>(in.GetObjectAt(0));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->sharedTimes, c->sharedTimes);
        EXPECT_EQ(loaded->translate.keys, c->translate.keys);
        EXPECT_EQ(loaded->scale.times, c->scale.times);
        std::vector<std::uint8_t> again;
        Stream back;
        back.Insert(loaded);
        ASSERT_TRUE(back.SaveToMemory(again));
        // Saving the loaded copy again also covers what is not compared above, such as the
        // rotation keys and the name.
        EXPECT_EQ(again, bytes);
    }
    auto tree = separate->DumpFields(true);
    ASSERT_EQ(tree->GetStringCount(), 4);
    EXPECT_EQ(*tree->GetString(1), "translate quantity = 3");
    EXPECT_EQ(*tree->GetChild(2)->GetString(0), "translate keys");
    EXPECT_EQ(shared->DumpFields(true)->GetStringCount(), 2);
}

}  // namespace
}  // namespace Vesk
