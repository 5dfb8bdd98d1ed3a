// Camera and light nodes and their target nodes.

#include "engine/core/CameraNode.h"
#include "engine/core/CameraTargetNode.h"
#include "engine/core/LightNode.h"
#include "engine/core/LightTargetNode.h"

#include "engine/core/Controller.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "tests/engine/core/FrameChecks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vesk {
namespace {

using Fixture::ExpectNear;

// A root holding the two nodes, each moved by its local translation.
template <class Aim, class Target, class Held>
struct Rig {
    // Both nodes hold the same object, so the aim node and the target node write to one camera or
    // light, and the order in which they run affects the result.
    Rig(Held* held, const Vector3& at, const Vector3& target)
    {
        root = new Node(2, 1);
        aim = new Aim(held);
        aimTarget = new Target(held);
        aim->LocalTranslate() = at;
        aimTarget->LocalTranslate() = target;
    }
    // The pass reaches the children in slot order.
    void Attach(bool targetFirst)
    {
        // The cast gives the conditional a common type, since pointers to the two node classes do
        // not convert to each other.
        root->AttachChild(targetFirst ? static_cast<Spatial*>(aimTarget.Get()) : aim.Get());
        root->AttachChild(targetFirst ? static_cast<Spatial*>(aim.Get()) : aimTarget.Get());
    }
    Pointer<Node> root;
    Pointer<Aim> aim;
    Pointer<Target> aimTarget;
};

TEST(HoldingNodeTest, CameraNodesPlaceAndAimTheirCamera)
{
    Pointer<Camera> camera = new Camera;
    camera->SetCameraType(Camera::TARGET);
    Rig<CameraNode, CameraTargetNode, Camera> rig(camera.Get(), {1, 0, 0}, {1, 5, 0});
    rig.aim->OffsetTranslate() = {0, 0, 2};         // the camera sits at the offset position
    rig.aimTarget->OffsetTranslate() = {9, 9, 9};   // the target ignores its offset
    rig.Attach(true);
    // Location, target and direction are all refreshed in this single pass. The target node aims
    // first, from the camera's old location, and the camera node then places the camera and aims
    // again.
    rig.root->UpdateWorldTransform(0.0f);
    ExpectNear(camera->GetLocation(), {1, 0, 2});
    ExpectNear(camera->GetTargetPoint(), {1, 5, 0});
    // The camera node runs second and aims at the target stored a moment before: (1, 5, 0) - (1,
    // 0, 2).
    ExpectNear(camera->GetDirection(), {0, 5, -2});
    // Measured by the target node, which ran first: from the camera's location before the pass.
    EXPECT_NEAR(camera->GetTargetDistance(), Vector3(1, 5, 0).Length(), 1e-6f);

    // A FREE camera takes the node's axes: the default frame looks down -z.
    camera->SetCameraType(Camera::FREE);
    // The target node still runs in this pass, but the camera node comes after it and sets left,
    // up and direction from its own unrotated axes.
    rig.root->UpdateWorldTransform(0.0f);
    ExpectNear(camera->GetDirection(), {0, 0, -1});
    ExpectNear(camera->GetLeft(), {1, 0, 0});
    ExpectNear(camera->GetUp(), {0, 1, 0});
}

TEST(HoldingNodeTest, TargetCameraUsesThePreviousTargetWhenItsNodeComesFirst)
{
    Pointer<Camera> camera = new Camera;
    camera->SetCameraType(Camera::TARGET);
    Rig<CameraNode, CameraTargetNode, Camera> rig(camera.Get(), {0, 0, 0}, {0, 4, 0});
    // Now the camera node runs first and can only aim at the target point of the pass before; the
    // target node then corrects the direction within the same pass.
    rig.Attach(false);
    rig.root->UpdateWorldTransform(0.0f);
    ExpectNear(camera->GetDirection(), {0, 4, 0});  // the target node ran last and aimed
    rig.aimTarget->LocalTranslate() = {3, 0, 0};
    rig.aim->LocalTranslate() = {0, 1, 0};
    rig.root->UpdateWorldTransform(0.0f);
    // The camera node first aims from (0, 1, 0) at the old target (0, 4, 0). The target node then
    // stores (3, 0, 0) and aims again, giving (3, 0, 0) - (0, 1, 0).
    ExpectNear(camera->GetDirection(), {3, -1, 0});
}

TEST(HoldingNodeTest, LightNodesPlaceAimAndAnimateTheirLight)
{
    // The controller writes the diffuse colour: it must run after the placement, from the light node.
    struct Glow : Controller {
        bool Update(float time) override
        {
            auto* light = As<Light>(GetObject());
            light->diffuse = {time, 0, 0};
            ++runs;
            return true;
        }
        int runs = 0;
    };
    Pointer<SpotLight> spot = new SpotLight;
    // Only a light of TARGET type is expected to turn toward its target node, so the type is set
    // before the pass.
    spot->SetLightType(Light::TARGET);
    Pointer<Glow> glow = new Glow;
    spot->AttachController(glow.Get());
    Rig<LightNode, LightTargetNode, Light> rig(spot.Get(), {0, 0, 0}, {5, 0, 0});
    rig.aim->OffsetTranslate() = {0, 0, 1};
    rig.aimTarget->OffsetTranslate() = {7, 7, 7};
    rig.Attach(false);
    rig.root->UpdateWorldTransform(0.5f);
    ExpectNear(spot->location, {0, 0, 1});
    ExpectNear(spot->GetTargetPoint(), {5, 0, 0});
    // The light sits at its node's offset position while the target's offset is ignored: (5, 0, 0)
    // - (0, 0, 1).
    ExpectNear(spot->Direction(), {5, 0, -1});
    EXPECT_EQ(glow->runs, 1);  // once per pass, by the light node only
    EXPECT_EQ(spot->diffuse, ColorRGB(0.5f, 0, 0));

    // A point light ignores its target node.
    Pointer<PointLight> point = new PointLight;
    Rig<LightNode, LightTargetNode, Light> pointRig(point.Get(), {2, 0, 0}, {5, 0, 0});
    pointRig.Attach(false);
    pointRig.root->UpdateWorldTransform(0.0f);
    ExpectNear(point->location, {2, 0, 0});
    // The target point keeps its initial value even though the target node sits at (5, 0, 0).
    ExpectNear(point->GetTargetPoint(), {0, 0, 0});
}

TEST(HoldingNodeTest, EmptyNodesUpdateAndDumpLikeNodes)
{
    Pointer<Node> root = new Node;
    Pointer<CameraNode> node = new CameraNode;
    node->LocalTranslate() = {1, 2, 3};
    root->AttachChild(node.Get());
    // The node holds no camera, so the pass must do its usual transform work and skip the
    // placement.
    root->UpdateWorldTransform(0.0f);
    ExpectNear(node->GetWorldMatrix().GetTranslation(), {1, 2, 3});
    auto tree = node->DumpFields(true);
    EXPECT_EQ(tree->GetStringCount(), 1);
    EXPECT_EQ(*tree->GetString(0), "WmlCameraNode");
    // The one child is the dump of the base class part. A held object that is shown adds a second
    // child, which the counts below rely on.
    EXPECT_EQ(tree->GetChildCount(), 1);
    EXPECT_EQ(*tree->GetChild(0)->GetString(0), "WmlSpatial");

    // With an object: the camera node and both light nodes show it, the camera target node does not.
    Pointer<Camera> camera = new Camera;
    Pointer<Light> light = new AmbientLight;
    struct Case {
        Pointer<Node> node;
        int children;
    };
    // Each case owns its node through the pointer, so the nodes live until the end of the test.
    const Case cases[] = {
        {new CameraNode(camera.Get()), 2},
        {new CameraTargetNode(camera.Get()), 1},
        {new LightNode(light.Get()), 2},
        {new LightTargetNode(light.Get()), 2},
    };
    for (const Case& c : cases) {
        auto dump = c.node->DumpFields(false)->Expand();
        EXPECT_EQ(dump->GetChildCount(), c.children) << c.node->GetType().GetName();
    }
}

TEST(HoldingNodeTest, NameLookupSearchesTheSubtreeFirst)
{
    Pointer<Camera> camera = new Camera;
    camera->SetName("eye");
    Pointer<CameraTargetNode> node = new CameraTargetNode(camera.Get());
    Pointer<Node> child = new Node;
    child->SetName("eye");
    node->AttachChild(child.Get());
    EXPECT_EQ(node->GetObjectByName("eye"), child.Get());
    // The local pointer keeps the child alive after it is detached, so it can be attached again
    // below.
    node->DetachChild(child.Get());
    EXPECT_EQ(node->GetObjectByName("eye"), camera.Get());
    node->AttachChild(child.Get());
    std::vector<Object*> all;
    node->GetAllObjectsByName("eye", all);
    // The held camera comes after the matches in the subtree, the same order in which the single
    // lookup prefers them.
    EXPECT_EQ(all, (std::vector<Object*>{child.Get(), camera.Get()}));
}

TEST(HoldingNodeTest, StreamRecordIsTheNodeAndOneId)
{
    struct Case {
        Pointer<Node> node;
        Object* held;
    };
    // The held objects are kept by local pointers, so the raw pointers in the cases stay valid
    // throughout.
    Pointer<Camera> camera = new Camera;
    Pointer<Light> light = new DirectionalLight;
    const Case cases[] = {
        {new CameraNode, nullptr},
        {new CameraTargetNode(camera.Get()), camera.Get()},
        {new LightNode(light.Get()), light.Get()},
        {new LightTargetNode, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node->GetType().GetName());
        Stream stream;
        stream.Insert(c.node.Get());
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(stream.SaveToMemory(bytes));
        // The held object's id is the last word of the node's record: 2 after the node, or 0.
        const std::size_t end = 13 + static_cast<std::size_t>(c.node->GetDiskUsed());
        std::uint32_t id = 0;
        // The word is copied out byte by byte because the length of the type name can leave it
        // unaligned.
        std::memcpy(&id, bytes.data() + end - 4, 4);
        EXPECT_EQ(id, c.held ? 2u : 0u);
        Stream loaded;
        ASSERT_TRUE(loaded.LoadFromMemory(0, static_cast<std::int32_t>(bytes.size()), bytes.data()));
        Node* back = As<Node>(loaded.GetObjectAt(0));
        ASSERT_NE(back, nullptr);
        std::vector<Object*> found;
        Object* held = nullptr;
        // The accessor for the held object is not part of Node, so the loaded node is tried as
        // each of the four classes.
        if (auto* n = As<CameraNode>(back)) held = n->GetCamera();
        if (auto* n = As<CameraTargetNode>(back)) held = n->GetCamera();
        if (auto* n = As<LightNode>(back)) held = n->GetLight();
        if (auto* n = As<LightTargetNode>(back)) held = n->GetLight();
        EXPECT_EQ(held != nullptr, c.held != nullptr);
        // Comparing the type objects checks the exact class: the directional light must come back
        // as one, not just as some light.
        if (held) { EXPECT_EQ(&held->GetType(), &c.held->GetType()); }
    }
}

TEST(HoldingNodeTest, HeldIdOfTheWrongTypeLinksNothing)
{
    // A camera node whose camera id names a light.
    Pointer<Light> light = new PointLight;
    Pointer<LightNode> lightNode = new LightNode(light.Get());
    Stream stream;
    stream.Insert(lightNode.Get());
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(stream.SaveToMemory(bytes));
    // The two records are alike after the type name, a node followed by one id, so replacing the
    // name is enough to make a camera node that refers to a light.
    const std::string from = "WmlLightNode", to = "WmlCameraNode";
    std::vector<std::uint8_t> edited(bytes.begin(), bytes.begin() + 13);
    const std::int32_t length = static_cast<std::int32_t>(to.size());
    // The name is stored after its 4-byte length, so the length has to change with it: 12
    // characters become 13 and the rest of the file moves by one byte.
    edited.insert(edited.end(), reinterpret_cast<const std::uint8_t*>(&length),
                  reinterpret_cast<const std::uint8_t*>(&length) + 4);
    edited.insert(edited.end(), to.begin(), to.end());
    // The copy resumes after the old length and name, which leaves the ids and the light's own
    // record as they were saved.
    edited.insert(edited.end(), bytes.begin() + 13 + 4 + static_cast<std::ptrdiff_t>(from.size()), bytes.end());
    Stream loaded;
    // Loading still succeeds; a held id that names the wrong type leaves the node without a camera
    // and does not reject the stream.
    ASSERT_TRUE(loaded.LoadFromMemory(0, static_cast<std::int32_t>(edited.size()), edited.data()));
    auto* node = As<CameraNode>(loaded.GetObjectAt(0));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetCamera(), nullptr);
}

}  // namespace
}  // namespace Vesk
