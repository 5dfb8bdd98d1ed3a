// A scene holding every camera, light, image and texture class: saved, loaded and saved again.

#include "engine/core/CameraNode.h"
#include "engine/core/CameraTargetNode.h"
#include "engine/core/Image.h"
#include "engine/core/LightNode.h"
#include "engine/core/LightTargetNode.h"
#include "engine/core/Stream.h"
#include "engine/core/Texture.h"
#include "tests/engine/core/ByteWriter.h"
#include "tests/engine/core/StreamChecks.h"
#include "tests/engine/core/StreamTestClasses.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vesk {
namespace {

using Fixture::Bytes;
using Fixture::LoadBytes;
using Fixture::SaveBytes;
using Fixture::SaveRootsCheckingSizes;

// Every class with values away from its defaults, so that a field lost on the way shows.
std::vector<Pointer<Object>> BuildScene()
{
    // One slot with a grow step of 2. Six children are attached below, so the child array has to
    // grow, and the grown array goes through the stream as well.
    Pointer<Node> root = new Node(1, 2);
    root->SetName("root");

    Pointer<Camera> camera = new Camera;
    camera->SetName("eye");
    camera->SetCameraType(Camera::TARGET);
    camera->SetFrustumFromFov(60.0f, 1.5f, 0.5f, 300.0f);
    camera->SetViewPort(0.1f, 0.9f, 0.8f, 0.2f);
    camera->SetFrame({1, 2, 3}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    camera->SetFov(60.0f);
    camera->SetTargetDistance(12.5f);
    camera->SetOrthographic(true);
    camera->SetViewAxis(1);
    camera->SetViewFlip(true);
    camera->SetInheritTargetUp(true);
    // These two planes go behind the six that a camera starts with, so they take indexes 6 and 7.
    // The test reads index 7 after loading.
    camera->PushPlane(Plane({0, 1, 0}, 2.0f));
    camera->PushPlane(Plane({1, 0, 0}, -2.0f));
    auto* spin = new Fixture::TestController;
    spin->SetRepeatType(2);
    spin->SetMaxTime(3.0f);
    // The controller starts with no references, and from here the camera's list keeps it alive.
    camera->AttachController(spin);
    // Both nodes hold the same camera. After loading they must again point to one object, not to
    // two equal copies.
    root->AttachChild(new CameraNode(camera.Get()));
    root->AttachChild(new CameraTargetNode(camera.Get()));

    Pointer<SpotLight> spot = new SpotLight;
    spot->SetName("spot");
    spot->SetLightType(Light::TARGET);
    spot->ambient = {0.1f, 0.2f, 0.3f};
    spot->diffuse = {1, 0.5f, 0.25f};
    spot->specular = {0.5f, 0.5f, 0.5f};
    spot->constant = 0.5f;
    spot->linear = 0.25f;
    spot->quadratic = 0.125f;
    spot->intensity = 2.0f;
    spot->attenuate = 1;
    spot->specularAfterTexture = 1;
    spot->location = {4, 5, 6};
    spot->Direction() = {0, -1, 0};
    spot->angle = 35.0f;
    spot->exponent = 0.5f;
    spot->AimMembers().viewAxis = 0;
    spot->AimMembers().viewFlip = 1;
    spot->AimMembers().inheritUp = 1;
    // The spot light is shared in the same way, between a light node and a light target node.
    root->AttachChild(new LightNode(spot.Get()));
    root->AttachChild(new LightTargetNode(spot.Get()));

    Pointer<DirectionalLight> sun = new DirectionalLight;
    sun->on = 0;
    sun->Direction() = {0, 0, -1};
    sun->AimMembers().viewAxis = 1;
    Pointer<PointLight> lamp = new PointLight;
    lamp->location = {-1, -2, -3};
    // Three slots for exactly three lights, so unlike the root this node is filled without
    // growing.
    Pointer<Node> lights = new Node(3, 1);
    lights->AttachChild(new LightNode(sun.Get()));
    lights->AttachChild(new LightNode(lamp.Get()));
    lights->AttachChild(new LightNode(new AmbientLight));
    root->AttachChild(lights.Get());
    // A node without a camera covers the case where the link is written as null.
    root->AttachChild(new CameraNode);  // holds nothing

    Pointer<Texture> texture = new Texture;
    texture->SetName("wall");
    texture->correction = Texture::AFFINE;
    texture->apply = Texture::AM_COMBINE;
    texture->blendColor = {0.25f, 0.5f, 0.75f};
    texture->uvMode = Texture::WRAP_S_WRAP_T;
    texture->filter = Texture::FM_LINEAR;
    texture->mipmap = Texture::MM_LINEAR_LINEAR;
    texture->envmap = Texture::EM_SPHERE;
    texture->priority = 0.5f;
    texture->borderColor = {1, 0, 1};
    // Neighbouring fields get different values, 0, 1, 2, 3, 0 and so on, so a shift by one field
    // shows. The test later expects 3 in field 3.
    for (int i = 0; i < Texture::COMBINE_FIELDS; ++i) texture->combine[i] = i % 4;
    Pointer<Image> image = new Image;
    // The qualified call picks the SetName of Object itself, whatever Image declares under that
    // name.
    image->Object::SetName("bricks.png");
    texture->SetImage(image.Get());
    Pointer<Texture> plain = new Texture;
    plain->SetImage(image.Get());  // a second texture on the same picture
    // The test reads the loaded roots by this order: node, first texture, second texture.
    return {root, texture, plain};
}

TEST(SceneRoundTripTest, EveryClassRoundTripsByteForByte)
{
    // The scene contains a test controller, so the loader needs the factories of the test classes
    // before it can rebuild the scene.
    Fixture::RegisterTestClasses();
    const std::int32_t live = Object::GetLiveCount();
    // The built scene is a temporary that ends with this statement. The live count on the next
    // line must therefore be back at its starting value.
    const std::vector<std::uint8_t> first = SaveRootsCheckingSizes(BuildScene());
    EXPECT_EQ(Object::GetLiveCount(), live);

    Stream loaded;
    ASSERT_TRUE(LoadBytes(loaded, first));
    // Comparing the bytes covers every stored field without naming it. A field that is neither
    // written nor read would escape this, which is why the checks below look at the objects too.
    EXPECT_EQ(SaveBytes(loaded), first);

    // Spot checks that the links came back to the right objects.
    ASSERT_EQ(loaded.GetObjectCount(), 3);
    auto* root = As<Node>(loaded.GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    auto* cameraNode = As<CameraNode>(root->GetChild(0).Get());
    auto* targetNode = As<CameraTargetNode>(root->GetChild(1).Get());
    ASSERT_TRUE(cameraNode && targetNode && cameraNode->GetCamera());
    EXPECT_EQ(cameraNode->GetCamera(), targetNode->GetCamera());
    Camera* camera = cameraNode->GetCamera();
    // Six planes of the camera's own plus the two pushed ones.
    EXPECT_EQ(camera->GetPlaneQuantity(), 8);
    EXPECT_EQ(camera->GetWorldPlane(7), Plane({1, 0, 0}, -2.0f));
    ASSERT_NE(camera->GetControllers(), nullptr);
    // The controller's link back to its object has to be restored as well as the camera's link to
    // the controller.
    EXPECT_EQ(camera->GetControllers()->GetObject(), camera);
    EXPECT_EQ(root->GetObjectByName("spot")->GetType().GetNameView(), "WmlSpotLight");
    auto* texture = As<Texture>(loaded.GetObjectAt(1));
    auto* plain = As<Texture>(loaded.GetObjectAt(2));
    ASSERT_TRUE(texture && plain && texture->GetImage());
    EXPECT_EQ(texture->GetImage(), plain->GetImage());
    EXPECT_EQ(texture->combine[3], 3);
    // The three roots and everything below them: no object was lost on the way.
    EXPECT_EQ(loaded.GetDiskUsed() + 13 * 3, static_cast<std::int32_t>(first.size()));
}

TEST(SceneRoundTripTest, EachClassReportsTheBytesItWrites)
{
    // Functions instead of objects, so each sample is created only when its turn comes and is
    // released before the next one.
    const std::function<Object*()> makers[] = {
        [] { return new Camera; },
        [] {
            auto* c = new Camera;
            // Six planes plus 26 make 32, the largest count that the loader accepts in the
            // malformed record test below.
            for (int i = 0; i < 26; ++i) c->PushPlane(Plane({0, 0, 1}, float(i)));
            c->SetName("full");
            return c;
        },
        [] { return new AmbientLight; },
        [] { return new DirectionalLight; },
        [] { return new PointLight; },
        [] { return new SpotLight; },
        [] { return new CameraNode; },
        [] { return new CameraTargetNode; },
        [] { return new LightNode; },
        [] { return new LightTargetNode; },
        [] { return new Image("lone"); },
        [] { return new Texture; },
    };
    for (const auto& make : makers) {
        Pointer<Object> object = make();
        SCOPED_TRACE(object->GetType().GetName());
        Stream stream;
        stream.Insert(object.Get());
        // Each sample is saved alone and refers to no other object, so the stream holds just the
        // 13 bytes before a root and the record itself.
        EXPECT_EQ(SaveBytes(stream).size(), 13u + static_cast<std::size_t>(object->GetDiskUsed()));
    }
    // Records the Parts fix: a camera with 8 planes writes 108 + 128 bytes after its Object part.
    Pointer<Camera> camera = new Camera;
    camera->PushPlane({});
    camera->PushPlane({});
    // 17 fixed bytes and 9 for the class name, then 108 bytes of camera fields: 22 floats before
    // the planes (88), the plane count (4) and 16 bytes after them. Eight planes of four floats
    // add 128.
    EXPECT_EQ(camera->GetDiskUsed(), 17 + 9 + 108 + 128);
    // The light sizes build on the 63 bytes of an ambient light. A location adds 12, a direction
    // with its three aim flags 15, and the angle and exponent of a spot light 8, so 63 + 12 + 15 +
    // 8 = 98.
    EXPECT_EQ(Pointer<Light>(new SpotLight)->GetDiskUsed(), 17 + 12 + 98);
    EXPECT_EQ(Pointer<Light>(new DirectionalLight)->GetDiskUsed(), 17 + 19 + 78);
    EXPECT_EQ(Pointer<Light>(new PointLight)->GetDiskUsed(), 17 + 13 + 75);
    EXPECT_EQ(Pointer<Light>(new AmbientLight)->GetDiskUsed(), 17 + 15 + 63);
}

// The bytes of a camera record with `planes` as its plane count and `stored` planes behind it.
Bytes& CameraRecord(Bytes& b, std::int32_t planes, std::int32_t stored, std::int32_t id = 1)
{
    b.Obj("WmlCamera", id);
    for (int i = 0; i < 10; ++i) b.F32(0.5f);  // near, far, frustum, viewport
    for (int i = 0; i < 12; ++i) b.F32(0.0f);  // frame
    b.I32(planes);
    // The number of planes written is independent of the count before them, so a record can claim
    // more planes than it holds.
    for (int i = 0; i < 4 * stored; ++i) b.F32(1.0f);
    return b.I32(0).F32(45.0f).F32(10.0f).U8(0).U8(2).U8(0).U8(0);
}
Bytes TopCamera(std::int32_t planes, std::int32_t stored)
{
    Bytes b;
    // CameraRecord returns a reference to the local buffer. Returning by value copies it before
    // the buffer goes out of scope.
    return CameraRecord(b.Top(), planes, stored);
}

TEST(SceneRoundTripTest, MalformedRecordsFailCleanly)
{
    struct Case {
        const char* what;
        Bytes bytes;
        bool loads;
    };
    Bytes wrongImage;  // a texture whose image id names a camera
    wrongImage.Top().Obj("WmlTexture", 1);
    // These 29 zeros fill the texture fields in front of the image id. The 2 written next is that
    // id, and it is also the id of the camera record that follows.
    for (int i = 0; i < 29; ++i) wrongImage.I32(0);
    CameraRecord(wrongImage.I32(2), 6, 6, 2);
    const Case cases[] = {
        {"camera with its six planes", TopCamera(6, 6), true},
        {"camera with no planes", TopCamera(0, 0), true},
        {"camera with 32 planes", TopCamera(32, 32), true},
        {"camera with 33 planes", TopCamera(33, 33), false},
        {"camera with a negative plane count", TopCamera(-1, 0), false},
        {"camera with a huge plane count", TopCamera(0x7fffffff, 1), false},
        {"camera with fewer planes than it counts", TopCamera(8, 7), false},
        {"light cut inside its flags", Bytes().Top().Obj("WmlPointLight", 1).F32(0).F32(0).F32(0).F32(0).U8(1), false},
        {"abstract light", Bytes().Top().Obj("WmlLight", 1), false},
        {"node cut before its held id", Bytes().Top().Obj("WmlLightNode", 1), false},
        {"texture whose image id names a camera", wrongImage, true},
    };
    const std::int32_t live = Object::GetLiveCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stream stream;
        EXPECT_EQ(stream.LoadFromMemory(0, c.bytes.Size(), c.bytes.data.data()), c.loads);
        // A failed load must not leave the objects that it had already read in the stream.
        if (!c.loads) { EXPECT_EQ(stream.GetObjectCount(), 0); }
        // A link to an object of the wrong class does not fail the load. The link is dropped and
        // the image stays null.
        if (auto* texture = As<Texture>(stream.GetObjectAt(0))) { EXPECT_EQ(texture->GetImage(), nullptr); }
    }
    EXPECT_EQ(Object::GetLiveCount(), live);
}

TEST(SceneRoundTripTest, TruncatedScenesFailCleanly)
{
    Fixture::RegisterTestClasses();
    std::vector<std::uint8_t> bytes;
    {
        // The scene and the stream end with this block, so the baseline taken after it does not
        // count them.
        std::vector<Pointer<Object>> roots = BuildScene();
        Stream stream;
        for (auto& r : roots) stream.Insert(r.Get());
        bytes = SaveBytes(stream);
    }
    const std::int32_t live = Object::GetLiveCount();
    // A cut inside the last record always fails; any cut leaves nothing behind.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        Stream stream;
        const bool loaded = stream.LoadFromMemory(0, static_cast<std::int32_t>(cut), bytes.data());
        // Only the last 19 cuts are required to fail, since they fall inside the final record. An
        // earlier cut may land between two roots, so there the result is left open and only the
        // live count matters.
        if (cut > bytes.size() - 20) { EXPECT_FALSE(loaded) << "cut at " << cut; }
    }
    EXPECT_EQ(Object::GetLiveCount(), live);
}

}  // namespace
}  // namespace Vesk
