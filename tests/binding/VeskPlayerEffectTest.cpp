/*
 * Checks the player effect with nothing drawn, from plain arithmetic up to the whole object. The
 * first two tests give ComputePlayerFrame and ComputeProjection small tables of inputs and compare
 * the numbers. The rest build a VeskPlayerEffect and look at it through its parameter groups:
 * bare, then with an imported scene that adds cameras and a group, then after a save and a load
 * into a second effect. Groups and parameters are reached by index, so a change in their order
 * breaks these tests.
 */
#include "binding/PlayerFrame.h"
#include "binding/VeskPlayerEffect.h"
#include "binding/VeskSceneImporter.h"
#include "binding/SceneFile.h"
#include "engine/core/Camera.h"
#include "engine/core/Stream.h"
#include "kit/core/FileListC.h"
#include "tests/TempPath.h"
#include "tests/binding/BindingFixtures.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace Vesk {
namespace {

TEST(PlayerFrame, BoxAndAspects)
{
    struct Case {
        Vec2C position, scale, size;
        Rect2C box;
        float aspect;
    };
    // The box is the position plus and minus half the scaled size. In the second row 100 x 50
    // scaled by (2, 1) gives halves of 100 and 25, so x runs 220 to 420 and y 215 to 265, and the
    // aspect is 2 / 1. In the last row the zero x scale leaves a box of no width at x = 5.
    const Case cases[] = {
        {{0, 0}, {1, 1}, {320, 200}, {-160, -100, 160, 100}, 1.0f},
        {{320, 240}, {2, 1}, {100, 50}, {220, 215, 420, 265}, 2.0f},
        {{0, 0}, {-1, 1}, {10, 10}, {-5, -5, 5, 5}, 1.0f},  // mirrored: still min <= max
        {{5, 5}, {0, 3}, {10, 10}, {5, -10, 5, 20}, 1.0f},  // a zero scale: aspect 1
    };
    for (const Case& c : cases) {
        const PlayerFrame frame = ComputePlayerFrame(c.position, c.scale, c.size);
        EXPECT_EQ(frame.box, c.box) << c.position.x << "," << c.scale.x;
        EXPECT_EQ(frame.perspectiveAspect, c.aspect);
    }
}

TEST(PlayerFrame, ProjectionFromTheCamera)
{
    Pointer<Camera> camera = new Camera;
    camera->SetFov(90.0f);
    EXPECT_NEAR(ComputeProjection(*camera, {320, 200}).fov, 90.0f, 1e-4f);
    camera->SetOrthographic(true);
    camera->SetTargetDistance(10.0f);
    struct Case {
        Vec2C size;
        float halfHeight;
    };
    // With a 90 degree field of view at distance 10 the half width is 10 * tan(45) = 10. The half
    // height follows the size's shape, 10 * 160 / 320 = 5. A zero width or height has no usable
    // shape, so the half height then equals the half width.
    for (const Case& c : {Case{{320, 160}, 5.0f}, Case{{0, 200}, 10.0f}, Case{{320, 0}, 10.0f}}) {
        const Projection p = ComputeProjection(*camera, c.size);
        EXPECT_TRUE(p.orthographic);
        EXPECT_NEAR(p.halfWidth, 10.0f, 1e-4f);
        EXPECT_NEAR(p.halfHeight, c.halfHeight, 1e-4f) << c.size.x;
    }
}

TEST(VeskPlayerEffect, GroupsParametersAndHits)
{
    VeskPlayerEffect player;
    EXPECT_EQ(player.get_group_count(), 2);  // no scene
    EXPECT_STREQ(player.get_group(0)->get_name(), "Transform");
    EXPECT_STREQ(player.get_group(1)->get_name(), "Attributes");
    EXPECT_EQ(player.get_group(2), nullptr);
    EXPECT_EQ(player.get_group(0)->get_param_count(), 2);
    EXPECT_EQ(player.get_group(1)->get_param_count(), 3);
    EXPECT_EQ(player.get_group(1)->get_param(3), nullptr);
    // Default parameters are found by number, not by position: 1 and 3 answer while 2, between
    // them, gives null.
    EXPECT_STREQ(player.get_default_param(1)->get_name(), "Position");
    EXPECT_STREQ(player.get_default_param(3)->get_name(), "Scale");
    EXPECT_EQ(player.get_default_param(2), nullptr);
    const ParamC* camera = player.get_group(1)->get_param(1);
    EXPECT_EQ(camera->get_style(), 2);
    // Before the first frame the box is the point at the origin.
    EXPECT_TRUE(player.hit_test({0, 0}));
    EXPECT_FALSE(player.hit_test({0.5f, 0}));
}

TEST(VeskPlayerEffect, TheSceneFileBringsItsCamerasAndGroups)
{
    VeskPlayerEffect player;
    FileListC files;
    auto* scene = new VeskSceneImporter;
    FileHandleC* handle = files.add_file(scene, nullptr);
    // A scene of two named cameras.
    Pointer<Node> world = new Node(3, 1);
    for (const char* name : {"Front", "Back"}) {
        Pointer<CameraNode> node = new CameraNode(new Camera);
        node->SetName(name);
        world->AttachChild(node.Get());
    }
    Stream stream;
    stream.Insert(world.Get());
    const std::string path = test_support::UniqueTempPath("cameras") + ".vesk";
    ASSERT_TRUE(WriteSceneFile(stream, path));
    ASSERT_TRUE(scene->load_file(path.c_str(), nullptr));
    // The file can go at once, because the checks below work on the scene already loaded into
    // memory.
    std::filesystem::remove(path);
    // The group is registered by hand, as no node of this scene is called "Box". It becomes the
    // player's group 2, after its own two.
    scene->GetRegistry().FindOrAddNamedGroup("Box");
    player.set_default_file(0, handle);
    EXPECT_EQ(player.get_group_count(), 3);
    EXPECT_EQ(player.GetScene(), scene);
    ParamGroupC* extra = player.get_group(2);
    ASSERT_NE(extra, nullptr);
    EXPECT_STREQ(extra->get_name(), "Box");
    // The group comes from the importer's registry, yet its parent must be the effect that shows
    // it.
    EXPECT_EQ(extra->get_parent(), &player);
    EXPECT_EQ(player.get_group(1)->notify_change(VeskAttributesGroup::PARAM_SCENE, 0), 1);
    EXPECT_EQ(player.get_group(1)->notify_change(0, 0), 0);
    auto* cameraParam = static_cast<IntParamC*>(player.get_group(1)->get_param(1));
    ASSERT_EQ(cameraParam->get_label_count(), 2);
    EXPECT_STREQ(cameraParam->get_label_text(1), "Back");
    EXPECT_EQ(cameraParam->get_max(), 2);  // the count itself is allowed, and draws nothing
}

TEST(VeskPlayerEffect, ChunksRoundTrip)
{
    VeskPlayerEffect saved, loaded;
    static_cast<Vector2ParamC*>(saved.get_group(0)->get_param(0))->set_val(0, {12, 34});
    static_cast<Vector2ParamC*>(saved.get_group(1)->get_param(0))->set_val(0, {640, 480});
    // No scene is attached, so there is no camera list to hold this index against. It must come
    // back as the 3 that was set.
    static_cast<IntParamC*>(saved.get_group(1)->get_param(1))->set_val(0, 3);
    saved.set_name("scene layer");
    Fixture::RoundTrip([&](ChunkWriterC& w) { return saved.save(&w); }, [&](ChunkReaderC& r) { return loaded.load(&r); });
    EXPECT_STREQ(loaded.get_name(), "scene layer");
    Vec2C v;
    static_cast<Vector2ParamC*>(loaded.get_group(0)->get_param(0))->get_val(0, v);
    EXPECT_EQ(v, Vec2C(12, 34));
    static_cast<Vector2ParamC*>(loaded.get_group(1)->get_param(0))->get_val(0, v);
    EXPECT_EQ(v, Vec2C(640, 480));
    int camera = 0;
    static_cast<IntParamC*>(loaded.get_group(1)->get_param(1))->get_val(0, camera);
    EXPECT_EQ(camera, 3);
}

}  // namespace
}  // namespace Vesk
