// Switch, level-of-detail, billboard, BSP and portal nodes in the scene stream.

#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "engine/nodes/BillboardNode.h"
#include "engine/nodes/BspTree.h"
#include "engine/nodes/ConvexRegion.h"
#include "engine/nodes/ConvexRegionManager.h"
#include "engine/nodes/DlodNode.h"
#include "engine/nodes/SwitchNode.h"
#include "tests/engine/core/ByteWriter.h"
#include "tests/engine/core/StreamChecks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace Vesk {
namespace {

using Fixture::Bytes;
using Fixture::LoadBytes;
using Fixture::SaveBytes;
using Fixture::SaveRootsCheckingSizes;

// Two rooms whose portals lead to each other, split by the manager's plane x = 0.5; the manager's
// outside is a switch node over a level-of-detail node, a billboard and a BSP tree.
Pointer<Object> BuildScene()
{
    Pointer<Portal> door = new Portal({{0, 0, 0}, {0, 1, 0}, {0, 1, 1}}, nullptr, true);
    door->SetName("door");
    Pointer<Portal> back = new Portal({{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}}, nullptr, false);
    auto* left = new ConvexRegion({door}, new Node);
    auto* right = new ConvexRegion({back, door}, nullptr);  // a portal listed twice is shared
    left->SetName("left");
    right->ModelPlane() = Plane({0, 1, 0}, -2.0f);
    door->SetAdjacentRegion(right);
    back->SetAdjacentRegion(left);

    Pointer<ConvexRegionManager> manager = new ConvexRegionManager(true);
    manager->SetName("manager");
    manager->ModelPlane() = Plane({1, 0, 0}, 0.5f);
    manager->SetPositiveChild(right);
    manager->SetNegativeChild(left);

    auto* lod = new DlodNode(2, 3);
    lod->SetModelCenter({1, 2, 3});
    lod->SetModelDistance(0, 0.0f, 10.0f);
    lod->SetModelDistance(1, 10.0f, 20.0f);
    lod->SetModelMaxDistance(3, 40.0f);  // the max array grows past the min array
    lod->SetActiveChild(1);
    lod->AttachChild(new BillboardNode);
    BspTriangleList triangles;
    const Vector3 a[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, b[3] = {{0, 0, -1}, {1, 0, -1}, {0, 1, -1}};
    BspTree::AddTriangle(triangles, b);
    BspTree::AddTriangle(triangles, a);
    lod->AttachChild(new BspTree(triangles));
    auto* outside = new SwitchNode(2, 1);
    outside->AttachChild(lod);
    outside->SetActiveChild(0);
    manager->SetOutside(outside);
    return manager;
}

TEST(NodeStreamTest, EveryKindRoundTripsByteForByte)
{
    const std::vector<std::uint8_t> first = SaveRootsCheckingSizes({BuildScene()});
    Stream loaded;
    ASSERT_TRUE(LoadBytes(loaded, first));
    EXPECT_EQ(SaveBytes(loaded), first);

    auto* manager = As<ConvexRegionManager>(loaded.GetObjectAt(0));
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->UsesEyePlusNear());
    auto* right = As<ConvexRegion>(manager->GetPositiveChild().Get());
    auto* left = As<ConvexRegion>(manager->GetNegativeChild().Get());
    ASSERT_TRUE(left && right);
    ASSERT_EQ(right->GetPortalCount(), 2);
    EXPECT_EQ(right->GetPortal(1), left->GetPortal(0));  // still one shared portal
    EXPECT_EQ(left->GetPortal(0)->GetAdjacentRegion(), right);
    EXPECT_EQ(right->GetPortal(0)->GetAdjacentRegion(), left);
    EXPECT_FALSE(right->GetPortal(0)->IsOpen());
    EXPECT_EQ(manager->GetObjectByName("door"), left->GetPortal(0));

    auto* lod = As<DlodNode>(As<SwitchNode>(manager->GetOutside().Get())->GetActiveSpatial());
    ASSERT_NE(lod, nullptr);
    EXPECT_EQ(lod->GetMinCount(), 2);
    EXPECT_EQ(lod->GetMaxCount(), 6);  // index 3 plus the grow step
    EXPECT_EQ(lod->GetActiveChild(), 1);
    auto* tree = As<BspTree>(lod->GetChild(1).Get());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->ModelPlane(), Plane({0, 0, 1}, 0.0f));
    EXPECT_NE(As<BspNode>(tree->GetNegativeChild().Get()), nullptr);
    EXPECT_TRUE(tree->GetCoplanarTriangles().empty());  // never streamed
}

// What each kind writes after its Node record, and the disk size it reports for it.
TEST(NodeStreamTest, RecordsAfterTheNodePart)
{
    struct Case {
        const char* what;
        std::function<Object*()> make;
        std::function<void(Bytes&)> tail;
    };
    const Case cases[] = {
        {"switch", [] { auto* s = new SwitchNode; s->SetActiveChild(7); return s; }, [](Bytes& b) { b.I32(7); }},
        {"lod",
         [] {
             auto* d = new DlodNode(0, 1);
             d->SetModelCenter({1, 2, 3});
             d->SetModelMinDistance(1, 4.0f);
             return d;
         },
         [](Bytes& b) { b.I32(-1).F32(1).F32(2).F32(3).I32(2).F32(0).F32(4).I32(0); }},
        {"billboard", [] { return new BillboardNode; }, [](Bytes&) {}},
        {"bsp", [] { auto* n = new BspNode; n->ModelPlane() = Plane({0, 1, 0}, 2.5f); return n; },
         [](Bytes& b) { b.F32(0).F32(1).F32(0).F32(2.5f); }},
        {"manager", [] { return new ConvexRegionManager(true); },
         [](Bytes& b) { b.F32(0).F32(0).F32(0).F32(0).U8(1); }},
        {"region without portals", [] { return new ConvexRegion; },
         [](Bytes& b) { b.F32(0).F32(0).F32(0).F32(0).I32(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pointer<Object> object = c.make();
        Stream stream;
        stream.Insert(object.Get());
        const std::vector<std::uint8_t> bytes = SaveBytes(stream);
        EXPECT_EQ(bytes.size(), 13u + static_cast<std::size_t>(object->GetDiskUsed()));
        Bytes tail;
        c.tail(tail);
        ASSERT_LE(tail.data.size(), bytes.size());
        EXPECT_TRUE(std::equal(tail.data.rbegin(), tail.data.rend(), bytes.rbegin()));
    }
    // A portal: vertex count, the vertices, the open flag and the region's id.
    Pointer<Portal> portal = new Portal({{1, 2, 3}}, nullptr, true);
    Stream stream;
    stream.Insert(portal.Get());
    const std::vector<std::uint8_t> bytes = SaveBytes(stream);
    Bytes tail;
    tail.I32(1).F32(1).F32(2).F32(3).U8(1).I32(0);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - tail.Size(), bytes.end()), tail.data);
    EXPECT_EQ(bytes.size(), 13u + static_cast<std::size_t>(portal->GetDiskUsed()));
}

// Bytes of a record from a saved one with its last `count` field replaced.
std::vector<std::uint8_t> WithCountAt(Object* object, std::size_t fromEnd, std::int32_t count)
{
    Stream stream;
    stream.Insert(object);
    std::vector<std::uint8_t> bytes = SaveBytes(stream);
    std::memcpy(bytes.data() + bytes.size() - fromEnd, &count, 4);
    return bytes;
}

TEST(NodeStreamTest, CountsBeyondTheRecordFailTheLoad)
{
    struct Case {
        const char* what;
        std::function<Object*()> make;
        std::size_t fromEnd;  // where the count sits, counted from the end of the stream
    };
    const Case cases[] = {
        {"lod min count", [] { return new DlodNode(0, 1); }, 8},
        {"lod max count", [] { return new DlodNode(0, 1); }, 4},
        {"region portal count", [] { return new ConvexRegion; }, 4},
        {"portal vertex count", [] { return new Portal; }, 9},
    };
    for (const Case& c : cases) {
        for (std::int32_t count : {-1, 1 << 30}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(count));
            Pointer<Object> object = c.make();
            const std::vector<std::uint8_t> bytes = WithCountAt(object.Get(), c.fromEnd, count);
            Stream stream;
            EXPECT_FALSE(LoadBytes(stream, bytes));
        }
    }
}

// A region's portal slot that names another kind of object stays empty.
TEST(NodeStreamTest, RegionLinksAreCheckedByType)
{
    Pointer<Portal> portal = new Portal;
    Pointer<ConvexRegion> region = new ConvexRegion({portal}, new Node);
    Stream stream;
    stream.Insert(region.Get());
    std::vector<std::uint8_t> bytes = SaveBytes(stream);
    // The region's record ends with the portal's id; the contents node, registered right after
    // the region, has id 2 and the portal 3.
    std::uint8_t* slot = bytes.data() + 13 + region->GetDiskUsed() - 4;
    std::int32_t id = 0;
    std::memcpy(&id, slot, 4);
    ASSERT_EQ(id, 3);
    const std::int32_t contents = 2;
    std::memcpy(slot, &contents, 4);
    Stream loaded;
    ASSERT_TRUE(LoadBytes(loaded, bytes));
    auto* back = As<ConvexRegion>(loaded.GetObjectAt(0));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetPortalCount(), 1);
    EXPECT_EQ(back->GetPortal(0), nullptr);
}

TEST(NodeStreamTest, DumpsShowTheLabelOverTheBasePart)
{
    Pointer<DlodNode> lod = new DlodNode;
    lod->SetName("far");
    std::unique_ptr<StringTree> tree = lod->DumpFields(true);
    ASSERT_EQ(tree->GetStringCount(), 1);
    EXPECT_EQ(*tree->GetString(0), "WmlDlodNode <far>");
    ASSERT_EQ(tree->GetChildCount(), 1);
    std::unique_ptr<StringTree> base = tree->GetChild(0)->Expand();
    EXPECT_EQ(*base->GetString(0), "WmlSwitchNode <far>");
}

}  // namespace
}  // namespace Vesk
