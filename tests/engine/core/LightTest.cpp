/*
 * Checks how lights take position and direction from node matrices, and how they store, light and
 * dump. A TARGET light aims from its location to the last target point and then turns that line by
 * view axis, flip and roll, while a FREE light takes its direction from its own node. The
 * remaining tests reach members through parameter ids, look at single bytes of a saved stream and
 * compute lighting for a pair of vertices by hand.
 */
#include "engine/core/Light.h"

#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "tests/engine/core/FrameChecks.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

using Fixture::ExpectNear;
using Fixture::WorldAt;

// Without flip and roll, view axis 2 keeps the line to the target, axis 0 gives the line crossed
// with the up vector and axis 1 gives up itself. With the line (5, 0, 0) and up along z these are
// (5, 0, 0), (0, -5, 0) and (0, 0, 5). The flip negates the result for axes 2 and 0 but not for 1.
// The roll is in degrees and turns about the line, so 90 takes (0, -5, 0) to (0, 0, 5). The length
// of the line is kept throughout.
TEST(LightTest, TargetDirectionByViewAxisFlipAndRoll)
{
    struct Case {
        std::uint8_t axis, flip;
        float roll;
        Vector3 target;
        Vector3 direction;
    };
    const Case cases[] = {
        {2, 0, 0, {5, 0, 0}, {5, 0, 0}},
        {2, 1, 0, {5, 0, 0}, {-5, 0, 0}},
        {0, 0, 0, {5, 0, 0}, {0, -5, 0}},
        {0, 1, 0, {5, 0, 0}, {0, 5, 0}},
        {1, 0, 0, {5, 0, 0}, {0, 0, 5}},
        {1, 1, 0, {5, 0, 0}, {0, 0, 5}},
        {0, 0, 90, {5, 0, 0}, {0, 0, 5}},
        {2, 0, 90, {5, 0, 0}, {5, 0, 0}},  // the roll turns the direction about itself
        {7, 1, 90, {5, 0, 0}, {5, 0, 0}},  // no view axis: the line to the target
        // Up parallel to the line: no basis, so no turn whatever the axis, flip and roll.
        {0, 0, 0, {0, 0, 3}, {0, 0, 3}},
        {1, 1, 45, {0, 0, -3}, {0, 0, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << int(c.axis) << " flip " << int(c.flip) << " roll " << c.roll
                                        << " target (" << c.target.x << ", " << c.target.y << ", " << c.target.z << ")");
        Pointer<SpotLight> spot = new SpotLight;
        Pointer<DirectionalLight> directional = new DirectionalLight;
        // Spot and directional lights share the aiming members, so one table covers both kinds.
        for (LightAim* aim : {&spot->AimMembers(), &directional->AimMembers()}) {
            aim->viewAxis = c.axis;
            aim->viewFlip = c.flip;
            aim->roll = c.roll;
        }
        // The type is set before the matrices arrive, because it decides whether they aim the
        // light at the target or along its own node.
        spot->SetLightType(Light::TARGET);
        directional->SetLightType(Light::TARGET);
        spot->SetFromMatrix(WorldAt({0, 0, 0}));
        directional->SetFromMatrix(WorldAt({0, 0, 0}));
        spot->UpdateFromTarget(WorldAt(c.target));
        directional->UpdateFromTarget(WorldAt(c.target));
        ExpectNear(spot->Direction(), c.direction);
        ExpectNear(directional->Direction(), c.direction);
        EXPECT_EQ(spot->GetTargetPoint(), c.target);
    }
}

// With inheritUp set, the up vector is the z axis of the target node instead of world z. Here that
// is the third column, (0, 1, 0), and (5, 0, 0) crossed with it gives (0, 0, 5), where world z
// would give (0, -5, 0).
TEST(LightTest, InheritedUpComesFromTheTargetNode)
{
    // The target node's z axis is world y: looking along +x with view axis 0 turns about y.
    Pointer<SpotLight> spot = new SpotLight;
    spot->SetLightType(Light::TARGET);
    spot->AimMembers().viewAxis = 0;
    spot->AimMembers().inheritUp = 1;
    spot->UpdateFromTarget(WorldAt({5, 0, 0}, Matrix3::FromColumns({1, 0, 0}, {0, 0, -1}, {0, 1, 0})));
    ExpectNear(spot->Direction(), {0, 0, 5});
}

// The node's translation becomes the location, and a FREE light shines against the node's z axis.
// Point and ambient lights have no target, so their target distance stays 0.
TEST(LightTest, NodeMatricesPlaceAndAimEachKind)
{
    // A node at (1, 2, 3) whose z axis is world x: a FREE light shines along -x.
    const Matrix4 node = WorldAt({1, 2, 3}, Matrix3::FromColumns({0, 1, 0}, {0, 0, 1}, {1, 0, 0}));
    // No type is set, so this also relies on a new light being FREE.
    Pointer<SpotLight> spot = new SpotLight;
    spot->SetFromMatrix(node);
    ExpectNear(spot->location, {1, 2, 3});
    ExpectNear(spot->Direction(), {-1, 0, 0});
    spot->UpdateFromTarget(WorldAt({9, 9, 9}));  // FREE: the target point follows, the direction stays
    ExpectNear(spot->GetTargetPoint(), {9, 9, 9});
    ExpectNear(spot->Direction(), {-1, 0, 0});
    spot->UpdateTargetDistance();
    // (9, 9, 9) - (1, 2, 3) = (8, 7, 6). UpdateTargetDistance has to be called first, as the
    // getter just returns the stored value.
    EXPECT_NEAR(spot->GetTargetDistance(), Vector3(8, 7, 6).Length(), 1e-5f);

    Pointer<DirectionalLight> directional = new DirectionalLight;
    directional->SetLightType(Light::TARGET);
    // The target comes before the light's own matrix here, the reverse of the table test: the
    // light must remember the point and aim again when it is placed. (4, 2, 3) - (1, 2, 3) = (3,
    // 0, 0).
    directional->UpdateFromTarget(WorldAt({4, 2, 3}));
    directional->SetFromMatrix(node);  // TARGET: aims at the last target point
    ExpectNear(directional->Direction(), {3, 0, 0});

    Pointer<PointLight> point = new PointLight;
    point->SetFromMatrix(node);
    point->UpdateFromTarget(WorldAt({9, 9, 9}));
    ExpectNear(point->location, {1, 2, 3});
    ExpectNear(point->GetTargetPoint(), {0, 0, 0});
    point->UpdateTargetDistance();
    EXPECT_EQ(point->GetTargetDistance(), 0.0f);

    Pointer<AmbientLight> ambient = new AmbientLight;
    ambient->UpdateTargetDistance();
    EXPECT_EQ(ambient->GetTargetDistance(), 0.0f);
    EXPECT_EQ(ambient->GetLightKind(), Light::AMBIENT);
    EXPECT_EQ(directional->GetLightKind(), Light::DIRECTIONAL);
    EXPECT_EQ(point->GetLightKind(), Light::POINT);
    EXPECT_EQ(spot->GetLightKind(), Light::SPOT);
}

// FindParam returns a pointer to the member itself, so writing through it changes the light. An id
// that the kind of light does not have gives null, which a caller has to expect.
TEST(LightTest, ParameterIdsReachTheirMembers)
{
    Pointer<SpotLight> spot = new SpotLight;
    *spot->FindParam<ColorRGB>(Light::PARAM_DIFFUSE) = {1, 0.5f, 0};
    *spot->FindParam<std::uint8_t>(Light::PARAM_ON) = 0;
    *spot->FindParam<float>(SpotLight::PARAM_ANGLE) = 30.0f;
    *spot->FindParam<float>(SpotLight::PARAM_ROLL) = 15.0f;
    EXPECT_EQ(spot->diffuse, ColorRGB(1, 0.5f, 0));
    EXPECT_EQ(spot->on, 0);
    EXPECT_EQ(spot->angle, 30.0f);
    EXPECT_EQ(spot->AimMembers().roll, 15.0f);
    Pointer<DirectionalLight> directional = new DirectionalLight;
    *directional->FindParam<float>(DirectionalLight::PARAM_ROLL) = 5.0f;
    EXPECT_EQ(directional->AimMembers().roll, 5.0f);
    // A directional light has no cone angle, and the id must not be taken for one of its own, such
    // as the roll.
    EXPECT_EQ(directional->FindParam<float>(SpotLight::PARAM_ANGLE), nullptr);
}

// Flags are bytes in memory and may hold any value, but saving and loading both reduce them to 0
// or 1.
TEST(LightTest, FlagsAreStoredAsZeroOrOne)
{
    Pointer<PointLight> light = new PointLight;
    light->on = 7;
    light->attenuate = 0;
    light->specularAfterTexture = 200;
    Stream stream;
    stream.Insert(light.Get());
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(stream.SaveToMemory(bytes));
    // The three flags follow the 13-byte marker, the Object part and 52 bytes of colours and factors.
    const std::size_t flags = 13 + Stream::StringSize("WmlPointLight") + 13 + 52;
    // The saved order is attenuate, on, specularAfterTexture, which differs from the order of the
    // assignments above: 0, 7 and 200 become 0, 1 and 1.
    EXPECT_EQ(bytes[flags], 0);
    EXPECT_EQ(bytes[flags + 1], 1);
    EXPECT_EQ(bytes[flags + 2], 1);
    bytes[flags] = 9;  // any non-zero byte reads as set
    Stream loaded;
    ASSERT_TRUE(loaded.LoadFromMemory(0, static_cast<std::int32_t>(bytes.size()), bytes.data()));
    // The byte that was changed to 9 is the first flag, attenuate, which had been saved as 0.
    EXPECT_EQ(As<PointLight>(loaded.GetObjectAt(0))->attenuate, 1);
}

// The Accumulate methods add to the colours already in the array and leave out vertices whose flag
// is 0. Both vertices are alike, so the flag alone makes the second one stay black.
TEST(LightTest, SoftwareLighting)
{
    const Vector3 vertices[2] = {{0, 0, 0}, {0, 0, 0}};
    const Vector3 normals[2] = {{0, 0, 1}, {0, 0, 1}};
    const std::uint8_t flags[2] = {1, 0};
    // The geometry sits at (0, 0, -2) scaled by 2, so the light at the origin is at (0, 0, 1) in
    // its model space, straight above the vertex.
    Pointer<PointLight> point = new PointLight;
    // The light is straight along the normal, so the cosine is 1 and the diffuse part is 1 x 0.5 =
    // 0.5 in each channel.
    point->diffuse = {1, 1, 1};
    point->specular = {1, 0, 0};
    point->intensity = 0.5f;
    ColorRGB out[2] = {};
    point->AccumulateDiffuse(Matrix3::Identity(), {0, 0, -2}, 2.0f, 2, vertices, normals, flags, out);
    EXPECT_EQ(out[0], ColorRGB(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(out[1], ColorRGB());
    // Uses the same array again: red becomes 0.5 + 1 x 0.5 = 1, while green and blue keep their
    // diffuse 0.5.
    point->AccumulateSpecular(Matrix3::Identity(), {0, 0, -2}, 2.0f, 2, vertices, normals, flags, {0, 0, 4}, out);
    EXPECT_EQ(out[0], ColorRGB(1.0f, 0.5f, 0.5f));

    Pointer<DirectionalLight> sun = new DirectionalLight;
    // The direction is the way the light travels, so (0, 0, -1) falls on a surface whose normal is
    // +z.
    sun->Direction() = {0, 0, -1};
    sun->diffuse = {0, 1, 0};
    ColorRGB lit[2] = {};
    sun->AccumulateDiffuse(Matrix3::Identity(), {}, 1.0f, 2, vertices, normals, flags, lit);
    EXPECT_EQ(lit[0], ColorRGB(0, 1, 0));
    sun->Direction() = {0, 0, 1};  // from below: no light
    sun->AccumulateDiffuse(Matrix3::Identity(), {}, 1.0f, 2, vertices, normals, flags, lit);
    // The array was not cleared in between, so an unchanged colour means that the second call
    // added nothing, not even a negative amount.
    EXPECT_EQ(lit[0], ColorRGB(0, 1, 0));
}

// Each class dumps its own lines and puts the dump of its base class in child 0, so the walk goes
// from spot to point to the common light part. A child is expanded before its lines are read.
TEST(LightTest, Dumps)
{
    Pointer<SpotLight> spot = new SpotLight;
    spot->SetLightType(Light::TARGET);
    auto tree = spot->DumpFields(true);
    ASSERT_EQ(tree->GetStringCount(), 7);
    EXPECT_EQ(*tree->GetString(0), "WmlSpotLight");
    EXPECT_EQ(*tree->GetString(4), "view axis = 2");
    auto point = tree->GetChild(0)->Expand();
    EXPECT_EQ(*point->GetString(0), "WmlPointLight");
    auto light = point->GetChild(0)->Expand();
    ASSERT_EQ(light->GetStringCount(), 10);
    EXPECT_EQ(*light->GetString(1), "type = TARGET");
    EXPECT_EQ(*light->GetString(7), "attenuation = constant: 1.000000, linear: 0.000000, quadratic: 0.000000");
    EXPECT_EQ(*light->GetString(9), "specular after texture = false");

    Pointer<DirectionalLight> directional = new DirectionalLight;
    // The number of lines depends on the light type: aiming lines appear for TARGET lights and are
    // left out here.
    EXPECT_EQ(directional->DumpFields(true)->GetStringCount(), 2);  // FREE: no target lines
}

}  // namespace
}  // namespace Vesk
