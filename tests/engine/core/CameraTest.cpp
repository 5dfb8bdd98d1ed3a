/*
 * Checks a camera's planes, culling, frames, view matrix, pick rays and field dump. Most tests
 * start from the default camera, which sits at the origin, looks along +z and has a frustum from z
 * = 1 to z = 2 with half extents of 0.5 at distance 1, so the expected numbers can be worked out
 * by hand. Frustum and frame changes feed the world planes, and those planes together with the
 * plane state decide what is culled. Since culling changes the plane state, a test that needs
 * fresh bits makes a new camera.
 */
#include "engine/core/Camera.h"

#include "engine/core/StringTree.h"
#include "tests/engine/core/FrameChecks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vesk {
namespace {

using Fixture::ExpectNear;
using Fixture::WorldAt;

TEST(CameraTest, DefaultsAndTheirPlanes)
{
    Pointer<Camera> camera = new Camera;
    EXPECT_EQ(camera->GetPlaneQuantity(), 6);
    EXPECT_EQ(camera->GetPlaneState(), 0xFFFFFFFFu);
    // The default is compared as a stored number: the getter hands the member back unconverted, as
    // the 45 written below also shows.
    EXPECT_FLOAT_EQ(camera->GetFov(), 3.1415927f);
    // Controllers write the members by id.
    *camera->FindParam<float>(Camera::PARAM_FOV) = 45.0f;
    *camera->FindParam<float>(Camera::PARAM_ROLL) = 30.0f;
    *camera->FindParam<std::uint8_t>(Camera::PARAM_ORTHOGRAPHIC) = 1;
    EXPECT_FLOAT_EQ(camera->GetFov(), 45.0f);
    EXPECT_FLOAT_EQ(camera->GetRoll(), 30.0f);
    EXPECT_TRUE(camera->IsOrthographic());

    // A plane keeps the points where dot(normal, p) - constant is positive. The near normal is the
    // view direction and its constant is dot(direction, location) + near, here 0 + 1.
    const Plane& nearPlane = camera->GetWorldPlane(Camera::NEAR);
    ExpectNear(nearPlane.normal, {0, 0, 1});
    EXPECT_FLOAT_EQ(nearPlane.constant, 1.0f);
    // The far plane faces back toward the camera, so both signs flip: the normal is -z and the
    // constant is -(0 + 2). A point at z = 1.5 gets -1.5 + 2 = 0.5, which is inside.
    const Plane& farPlane = camera->GetWorldPlane(Camera::FAR);
    ExpectNear(farPlane.normal, {0, 0, -1});
    EXPECT_FLOAT_EQ(farPlane.constant, -2.0f);
    // The left plane of the default 1 x 1 frustum at distance 1: normal (1, 0, 0.5) / |.|.
    const float a = 1.0f / std::sqrt(1.25f);
    ExpectNear(camera->GetWorldPlane(Camera::LEFT).normal, {a, 0, 0.5f * a});
    // The top plane's normal leans down and forward, so it too points into the frustum.
    ExpectNear(camera->GetWorldPlane(Camera::TOP).normal, {0, -a, 0.5f * a});
}

TEST(CameraTest, FrustumFromFieldOfView)
{
    Pointer<Camera> camera = new Camera;
    camera->SetFov(33.0f);
    // The angle is the full vertical one in degrees: the top is near * tan(90 / 2) = 1, and the
    // aspect of 2 makes the right edge 2.
    camera->SetFrustumFromFov(90.0f, 2.0f, 1.0f, 100.0f);
    float n, f, l, r, t, b;
    camera->GetFrustum(n, f, l, r, t, b);
    EXPECT_NEAR(t, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(b, -t);
    EXPECT_FLOAT_EQ(r, 2.0f * t);
    EXPECT_FLOAT_EQ(l, -r);
    EXPECT_FLOAT_EQ(n, 1.0f);
    EXPECT_FLOAT_EQ(f, 100.0f);
    // Building a frustum from an angle leaves the fov member alone: it still holds 33, not 90.
    EXPECT_FLOAT_EQ(camera->GetFov(), 33.0f);
    // n^2 / (n^2 + 2^2 + 1^2)
    EXPECT_NEAR(camera->MaxCosSqrFrustumAngle(), 1.0f / 6.0f, 1e-6f);
}

TEST(CameraTest, SettersReachTheHooksThroughTheTable)
{
    // Counts the hook calls. The frustum and frame overrides call the base as well, because the
    // plane check at the end of the test needs the planes recomputed.
    struct Counting : Camera {
        int frustum = 0, port = 0, frame = 0;
        void OnFrustumChange() override { Camera::OnFrustumChange(); ++frustum; }
        void OnViewPortChange() override { ++port; }
        void OnFrameChange() override { Camera::OnFrameChange(); ++frame; }
    };
    Pointer<Counting> c = new Counting;
    // While the Camera constructor runs, virtual calls resolve to Camera's own hooks, so none of
    // the counters can move yet.
    EXPECT_EQ(c->frustum + c->port + c->frame, 0);  // construction runs the camera's own computations
    c->SetFrustumNear(2.0f);
    c->SetFrustumFar(9.0f);
    c->SetViewPort(0, 0.5f, 1, 0);
    c->SetLocation({1, 2, 3});
    c->SetFrameFromMatrix(Matrix4::Identity());
    // Update adds one call to each hook. That gives frustum 3 (near, far, update), port 2
    // (viewport, update) and frame 3 (location, matrix, update).
    c->Update(0.0f);
    EXPECT_EQ(c->frustum, 3);
    EXPECT_EQ(c->port, 2);
    EXPECT_EQ(c->frame, 3);
    // The identity matrix put the camera back at the origin after SetLocation, so only the near
    // distance of 2 remains in the constant.
    EXPECT_FLOAT_EQ(c->GetWorldPlane(Camera::NEAR).constant, 2.0f);
}

TEST(CameraTest, CullSphereAgainstEachPlane)
{
    // The default camera looks along +z from the origin between z = 1 and z = 2; its side
    // planes open at 1 : 2 (half extent 0.5 at distance 1).
    struct Case {
        const char* what;
        BoundingSphere sphere;
        bool culled;
        std::uint32_t clearedBits;  // planes the sphere lies wholly inside
    };
    const float s = 1.0f / std::sqrt(1.25f);  // distance of (x, 0, 1.5) from the left plane per unit x
    // The signed distance d from each plane is compared with the radius r: d <= -r culls, d >= r
    // clears that plane's bit, and anything between leaves the bit set. Touching from outside
    // gives d = 0.5 - 1 = -0.5 = -r and is culled. In the last case the side planes are at exactly
    // d = r and are cleared, while near and far are only 0.5 away, less than r = 0.67, and stay
    // set.
    const Case cases[] = {
        {"wholly inside", {{0, 0, 1.5f}, 0.1f}, false, 0x3F},
        {"behind the near plane", {{0, 0, 0.5f}, 0.2f}, true, 0},
        {"touching the near plane from outside", {{0, 0, 0.5f}, 0.5f}, true, 0},
        {"beyond the far plane", {{0, 0, 3.0f}, 0.5f}, true, 0},
        {"straddling the far plane", {{0, 0, 2.0f}, 0.1f}, false, 0x2F},
        {"straddling the near plane", {{0, 0, 1.0f}, 0.1f}, false, 0x1F},
        {"left of the frustum", {{-2.0f, 0, 1.5f}, 0.5f}, true, 0},
        {"right of the frustum", {{2.0f, 0, 1.5f}, 0.5f}, true, 0},
        {"below the frustum", {{0, -2.0f, 1.5f}, 0.5f}, true, 0},
        {"above the frustum", {{0, 2.0f, 1.5f}, 0.5f}, true, 0},
        // The frustum's left extent is -0.5 along the left vector +x: the left plane bounds -x.
        {"straddling the left plane", {{-0.75f, 0, 1.5f}, 0.1f}, false, 0x3E},
        {"straddling the right plane", {{0.75f, 0, 1.5f}, 0.1f}, false, 0x3D},
        {"straddling the bottom plane", {{0, -0.75f, 1.5f}, 0.1f}, false, 0x3B},
        {"straddling the top plane", {{0, 0.75f, 1.5f}, 0.1f}, false, 0x37},
        {"exactly +r inside the side planes", {{0, 0, 1.5f}, 0.75f * s}, false, 0x0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own camera, since a bit cleared by one sphere would make the next
        // sphere skip that plane.
        Pointer<Camera> camera = new Camera;
        EXPECT_EQ(camera->CullSphere(c.sphere), c.culled);
        // A cleared state bit means the plane needs no further test, so the state is inverted to
        // compare the cleared ones. The mask keeps the six frustum planes and drops the bits meant
        // for pushed planes. After a cull the state is not checked.
        if (!c.culled) { EXPECT_EQ(~camera->GetPlaneState() & 0x3F, c.clearedBits); }
    }
}

TEST(CameraTest, CullSphereSkipsPlanesAlreadyPassed)
{
    Pointer<Camera> camera = new Camera;
    // Clearing the near bit by hand stands for an enclosing volume already found wholly inside
    // that plane. The sphere has d = 0.5 - 1 = -0.5 there, below -0.2, so testing the plane would
    // cull it.
    camera->SetPlaneState(~(1u << Camera::NEAR));
    EXPECT_FALSE(camera->CullSphere({{0, 0, 0.5f}, 0.2f}));  // only the near plane would cull it
}

TEST(CameraTest, PushedPlanesCullAndStayWithinTheArray)
{
    Pointer<Camera> camera = new Camera;
    // The six frustum planes cannot be popped, so on a new camera this does nothing.
    camera->PopPlane();
    EXPECT_EQ(camera->GetPlaneQuantity(), 6);
    camera->PushPlane(Plane({1, 0, 0}, 0.0f));  // keeps x >= 0
    // The sphere is within all six frustum planes, but it lies at -0.3 from the pushed one, past
    // its radius of 0.1, so the pushed plane alone culls it.
    EXPECT_TRUE(camera->CullSphere({{-0.3f, 0, 1.5f}, 0.1f}));
    // One plane is already pushed, so only 25 of these 40 fit before the limit of 32; the others
    // are dropped. The 40 pops below likewise stop at six.
    for (int i = 0; i < 40; ++i) camera->PushPlane(Plane({0, 1, 0}, 0.0f));
    EXPECT_EQ(camera->GetPlaneQuantity(), 32);
    for (int i = 0; i < 40; ++i) camera->PopPlane();
    EXPECT_EQ(camera->GetPlaneQuantity(), 6);
}

TEST(CameraTest, CullPolygonIgnoresOnlyTheNearPlane)
{
    Pointer<Camera> camera = new Camera;
    // With a seventh plane the near plane is no longer the last in the array, so code that skipped
    // the last plane instead of the near one would fail here.
    camera->PushPlane(Plane({1, 0, 0}, -10.0f));  // far away: never rejects
    const Vector3 behind[3] = {{0, 0, 0.5f}, {0.1f, 0, 0.5f}, {0, 0.1f, 0.5f}};
    EXPECT_TRUE(camera->CullPolygon(3, behind, false));
    EXPECT_FALSE(camera->CullPolygon(3, behind, true));
    // A polygon is culled only when every vertex is strictly outside the same plane. Two vertices
    // have distance 0 here, so the third one, behind the plane, does not matter.
    const Vector3 onNear[3] = {{0, 0, 1.0f}, {0.1f, 0, 1.0f}, {0, 0.1f, 0.5f}};
    EXPECT_FALSE(camera->CullPolygon(3, onNear, false));  // a vertex on the plane is not outside
}

TEST(CameraTest, FreeAndTargetFrames)
{
    // A node at (1, 2, 3) turned 90 degrees about z: x axis -> y, y axis -> -x.
    const Matrix3 turned = Matrix3::FromColumns({0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
    const Matrix4 node = WorldAt({1, 2, 3}, turned);
    const Matrix4 target = WorldAt({1, 6, 3}, Matrix3::FromColumns({1, 0, 0}, {0, 0, 1}, {0, -1, 0}));

    Pointer<Camera> free = new Camera;
    // A FREE camera takes its axes straight from the node: left is the x column, up is the y
    // column and the direction is the negated z column.
    free->SetFrameFromMatrix(node);
    ExpectNear(free->GetLocation(), {1, 2, 3});
    ExpectNear(free->GetLeft(), {0, 1, 0});
    ExpectNear(free->GetUp(), {-1, 0, 0});
    ExpectNear(free->GetDirection(), {0, 0, -1});
    const Plane nearBefore = free->GetWorldPlane(Camera::NEAR);
    // Aiming a FREE camera still stores the target point and rewrites up and left, but the
    // direction and the world planes stay as the node's frame left them.
    free->SetTargetFromMatrix(target);  // a FREE camera keeps its planes
    ExpectNear(free->GetTargetPoint(), {1, 6, 3});
    ExpectNear(free->GetUp(), {0, 0, 1});
    ExpectNear(free->GetLeft(), {-1, 0, 0});
    EXPECT_EQ(free->GetWorldPlane(Camera::NEAR), nearBefore);
    ExpectNear(free->GetDirection(), {0, 0, -1});

    Pointer<Camera> aimed = new Camera;
    aimed->SetCameraType(Camera::TARGET);
    aimed->SetInheritTargetUp(true);
    // The location has to be set before the target, since the direction is the target point minus
    // the location: (1, 6, 3) - (1, 2, 3) = (0, 4, 0).
    aimed->SetFrameFromMatrix(node);
    aimed->SetTargetFromMatrix(target);
    ExpectNear(aimed->GetDirection(), {0, 4, 0});  // not normalised
    EXPECT_FLOAT_EQ(aimed->GetTargetDistance(), 4.0f);
    ExpectNear(aimed->GetUp(), {0, -1, 0});  // the target node's z axis
    ExpectNear(aimed->GetWorldPlane(Camera::NEAR).normal, {0, 4, 0});
    // The unnormalised direction scales the plane too: dot((0, 4, 0), (1, 2, 3)) + near = 8 + 1.
    EXPECT_FLOAT_EQ(aimed->GetWorldPlane(Camera::NEAR).constant, 4 * 2 + 1);
    // The camera node moves: a TARGET camera keeps aiming at the last target point.
    aimed->SetFrameFromMatrix(WorldAt({1, 0, 3}, turned));
    // The target point is kept from the last aim, so the new location gives (1, 6, 3) - (1, 0, 3).
    ExpectNear(aimed->GetDirection(), {0, 6, 0});
    ExpectNear(aimed->GetUp(), {0, -1, 0});
}

TEST(CameraTest, ViewMatrix)
{
    struct Case {
        const char* what;
        std::int32_t type;
        std::uint8_t axis, flip;
        float roll;
        Vector3 point, eye;  // a world point and where the view puts it
    };
    // The camera sits at (0, 0, 5) looking down -z with up +y; (0, 0, 0) is 5 units ahead.
    const Case cases[] = {
        {"free: ahead", Camera::FREE, 2, 0, 0, {0, 0, 0}, {0, 0, -5}},
        {"free: up stays up", Camera::FREE, 2, 0, 0, {0, 1, 5}, {0, 1, 0}},
        {"free: the left vector maps to -x", Camera::FREE, 2, 0, 0, {-1, 0, 5}, {-1, 0, 0}},
        {"free: roll 90 turns up to the right", Camera::FREE, 2, 0, 90, {0, 1, 5}, {1, 0, 0}},
        {"target: axis 2 as free", Camera::TARGET, 2, 0, 0, {0, 1, 5}, {0, 1, 0}},
        {"target: axis 2 flipped looks back", Camera::TARGET, 2, 1, 0, {0, 0, 0}, {0, 0, 5}},
        {"target: axis 0", Camera::TARGET, 0, 0, 0, {0, 0, 0}, {-5, 0, 0}},
        {"target: axis 0 flipped", Camera::TARGET, 0, 1, 0, {0, 0, 0}, {5, 0, 0}},
        {"target: axis 1", Camera::TARGET, 1, 0, 0, {0, 0, 0}, {0, -5, 0}},
        {"target: roll unflipped as free", Camera::TARGET, 2, 0, 90, {0, 1, 5}, {1, 0, 0}},
        {"target: flipped roll turns the screen the same way", Camera::TARGET, 2, 1, 90, {0, 1, 5}, {1, 0, 0}},
        {"target: axis out of range keeps the line", Camera::TARGET, 7, 0, 0, {0, 0, 0}, {0, 0, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pointer<Camera> camera = new Camera;
        camera->SetCameraType(c.type);
        camera->SetViewAxis(c.axis);
        camera->SetViewFlip(c.flip != 0);
        camera->SetRoll(c.roll);
        // The direction has length 3 on purpose. The point 5 units ahead must still land at
        // distance 5, so the view has to normalise the direction.
        camera->SetFrame({0, 0, 5}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -3});
        ExpectNear(camera->BuildViewMatrix().TransformPoint(c.point), c.eye);
    }
}

TEST(CameraTest, PickRay)
{
    Pointer<Camera> camera = new Camera;
    // The values of 9 are markers: a hit must overwrite them and a miss must leave them alone.
    Vector3 origin{9, 9, 9}, direction{9, 9, 9};
    // Pixel 49 of 100 sits at the fraction 0.5 and looks straight ahead.
    ASSERT_TRUE(camera->GetPickRay(49, 49, 100, 100, origin, direction));
    ExpectNear(origin, {0, 0, 0});
    ExpectNear(direction, {0, 0, 1});
    // The top-left pixel: x is mirrored (the left vector points left), y counts down.
    ASSERT_TRUE(camera->GetPickRay(0, 0, 100, 100, origin, direction));
    // Column 0 has the fraction 0.01, which is -0.5 + 0.01 = -0.49 across the frustum and becomes
    // +0.49 when mirrored. Row 0 has the height 0.99, which is also 0.49 above the middle.
    ExpectNear(direction, Vector3(0.49f, 0.49f, 1.0f).Normalized());
    camera->SetViewPort(0.0f, 0.5f, 1.0f, 0.0f);
    origin = direction = {9, 9, 9};
    // The second viewport argument acts as the top edge: this pixel is at height 0.99, above 0.5,
    // and is refused, although its column would lie inside either way.
    EXPECT_FALSE(camera->GetPickRay(0, 0, 100, 100, origin, direction));
    ExpectNear(direction, {9, 9, 9});
}

TEST(CameraTest, DumpNamesTheTypeAndTargetLines)
{
    Pointer<Camera> camera = new Camera;
    camera->SetName("eye");
    auto tree = camera->DumpFields(true);
    ASSERT_EQ(tree->GetStringCount(), 11);
    EXPECT_EQ(*tree->GetString(0), "WmlCamera <eye>");
    EXPECT_EQ(*tree->GetString(1), "type = FREE");
    EXPECT_EQ(*tree->GetString(2), "frustum = n: 1.000000, f:2.000000, l:-0.500000, r:0.500000, t:0.500000, b:-0.500000");
    EXPECT_EQ(*tree->GetString(3), "viewport = l: 0.000000, r:1.000000, t:1.000000, b:0.000000");
    EXPECT_EQ(*tree->GetString(10), "ortographics = false");
    ASSERT_NE(tree->GetChild(0), nullptr);
    EXPECT_TRUE(tree->GetChild(0)->IsCollapsed());
    camera->SetCameraType(Camera::TARGET);
    tree = camera->DumpFields(true);
    // A TARGET camera adds three lines after the common eleven, at indices 11 to 13, so the
    // indices of the earlier lines do not shift.
    ASSERT_EQ(tree->GetStringCount(), 14);
    EXPECT_EQ(*tree->GetString(11), "view axis = 2");
    EXPECT_EQ(*tree->GetString(13), "inherit target's up vector= false");
    EXPECT_TRUE(camera->DumpFields(false)->Expand() != nullptr);
}

}  // namespace
}  // namespace Vesk
