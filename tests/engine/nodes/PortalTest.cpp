// Portal scenes: the region holding the eye is drawn, and each open portal draws the region behind
// it with the camera's culling volume narrowed to the portal.

#include "engine/nodes/ConvexRegion.h"
#include "engine/nodes/ConvexRegionManager.h"
#include "engine/core/Stream.h"
#include "tests/engine/nodes/NodeDrawFixture.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

using Fixture::DrawRig;
using Fixture::Log;

// Logs its name with the number of culling planes the camera holds while it is drawn.
class PlaneCounter : public Fixture::Leaf {
public:
    void Draw(Renderer& renderer) override
    {
        Fixture::CallLog().push_back(std::string(GetName()) + ":" + std::to_string(renderer.GetCamera()->GetPlaneQuantity()));
    }
};

Spatial* Counter(const char* name)
{
    auto* leaf = new PlaneCounter;
    leaf->SetName(name);
    return leaf;
}

// Two rooms either side of x = 0, each with a square portal in that plane leading to the other.
struct Rooms {
    explicit Rooms(bool useEyePlusNear = false)
    {
        const std::vector<Vector3> square = {{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}};
        toRight = new Portal(square, nullptr, true);
        toLeft = new Portal(square, nullptr, true);
        left = new ConvexRegion({toRight}, Counter("left"));
        right = new ConvexRegion({toLeft}, Counter("right"));
        toRight->SetAdjacentRegion(right);
        toLeft->SetAdjacentRegion(left);
        manager = new ConvexRegionManager(useEyePlusNear);
        manager->ModelPlane() = Plane({1, 0, 0}, 0.0f);
        manager->SetPositiveChild(right);
        manager->SetNegativeChild(left);
        manager->SetOutside(Counter("outside"));
        manager->UpdateWorldTransform(0.0f);
        rig.camera->SetFrustumFromFov(90.0f, 1.0f, 0.1f, 100.0f);
    }
    Log DrawFrom(const Vector3& eye)
    {
        rig.Look(eye, {1, 0, 0});
        return rig.Draw(*manager);
    }
    Pointer<Portal> toRight, toLeft;
    ConvexRegion* left;
    ConvexRegion* right;
    Pointer<ConvexRegionManager> manager;
    DrawRig rig;
};

TEST(PortalTest, ACycleOfTwoRegionsDrawsEachOnce)
{
    Rooms rooms;
    EXPECT_EQ(rooms.manager->GetContainingRegion({-5, 0, 0}), rooms.left);
    // The room behind the portal draws with the portal's four planes; the camera ends as it began.
    EXPECT_EQ(rooms.DrawFrom({-5, 0, 0}), (Log{"right:10", "left:6"}));
    EXPECT_EQ(rooms.rig.camera->GetPlaneQuantity(), 6);
}

TEST(PortalTest, AClosedPortalShowsNothingBehindIt)
{
    Rooms rooms;
    rooms.toRight->SetOpen(false);
    EXPECT_EQ(rooms.DrawFrom({-5, 0, 0}), (Log{"left:6"}));
}

TEST(PortalTest, PlanesStopAtTheCameraLimitAndComeBackOff)
{
    Rooms rooms;
    // 24 planes that hold everything, so the camera starts with 30.
    for (int i = 0; i < 24; ++i) rooms.rig.camera->PushPlane(Plane({1, 0, 0}, -1000.0f));
    ASSERT_EQ(rooms.rig.camera->GetPlaneQuantity(), 30);
    EXPECT_EQ(rooms.DrawFrom({-5, 0, 0}), (Log{"right:32", "left:30"}));
    EXPECT_EQ(rooms.rig.camera->GetPlaneQuantity(), 30);
}

TEST(PortalTest, TheEyeMovedByTheNearDistancePicksTheRoomInFront)
{
    struct Case {
        bool useEyePlusNear;
        Log drawn;
    };
    for (const Case& c : {Case{false, {"left:6"}}, Case{true, {"right:6"}}}) {
        Rooms rooms(c.useEyePlusNear);
        rooms.toRight->SetOpen(false);
        rooms.toLeft->SetOpen(false);
        EXPECT_EQ(rooms.DrawFrom({-0.05f, 0, 0}), c.drawn);
    }
}

TEST(PortalTest, AnEyeInNoRegionDrawsTheOutside)
{
    Rooms rooms;
    auto* wall = new BspNode;  // a side that is no region
    wall->ModelPlane() = Plane({0, 1, 0}, 0.0f);
    rooms.manager->SetNegativeChild(wall);
    rooms.manager->UpdateWorldTransform(0.0f);
    wall->SetPositiveChild(new Node);  // not a BSP node: the walk ends in nothing
    EXPECT_EQ(rooms.DrawFrom({-5, 3, 0}), (Log{"outside:6"}));
}

}  // namespace
}  // namespace Vesk

namespace Vesk {
namespace {

// The way back from a portal is not counted, so a region that goes must take it along.
TEST(PortalTest, APortalForgetsARegionThatIsGone)
{
    Pointer<Portal> portal = new Portal({{0, 0, 0}}, nullptr, true);
    {
        Pointer<ConvexRegion> region = new ConvexRegion;
        portal->SetAdjacentRegion(region.Get());
        EXPECT_EQ(portal->GetAdjacentRegion(), region.Get());
    }
    EXPECT_EQ(portal->GetAdjacentRegion(), nullptr);
    Stream stream;
    stream.Insert(portal.Get());
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(stream.SaveToMemory(bytes));
}

}  // namespace
}  // namespace Vesk
