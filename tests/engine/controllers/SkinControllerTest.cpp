// The skin controller: vertices as weighted sums of bone-placed offsets, drawn so that every
// transform counts once.

#include "engine/controllers/SkinController.h"
#include "engine/core/Node.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "engine/geometry/TriMesh.h"
#include "tests/engine/core/FrameChecks.h"
#include "tests/engine/core/StreamChecks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vesk {
namespace {

using Fixture::ExpectNear;

struct Rig {
    explicit Rig(std::int32_t vertices = 2)
    {
        root = new Node(4, 1);
        auto* v = new SmartVector3fDataContainer(vertices);
        for (std::int32_t i = 0; i < vertices; ++i) (*v)[i] = {9, 9, 9};
        mesh = new TriMesh(vertices, v, nullptr, nullptr, nullptr, 0, nullptr);
        skin = new SkinController;
        mesh->AttachController(skin.Get());
        skin->SetObject(mesh.Get());
    }
    Node* Bone(const Vector3& at, float scale = 1.0f)
    {
        auto* bone = new Node;
        bone->LocalTranslate() = at;
        bone->LocalScale() = {scale, scale, scale};
        root->AttachChild(bone);
        return bone;
    }
    void Influence(Spatial* bone, std::vector<SkinController::Influence> influences)
    {
        skin->Bones().push_back({bone, std::move(influences)});
    }
    Vector3 Vertex(std::int32_t i) const { return (*mesh->GetVertices())[i]; }
    Pointer<Node> root;
    Pointer<TriMesh> mesh;
    Pointer<SkinController> skin;
};

TEST(SkinControllerTest, VerticesAreWeightedSumsOfBonePlacedOffsets)
{
    struct Case {
        const char* what;
        std::vector<std::pair<Vector3, float>> bones;  // translation, scale
        std::vector<std::vector<SkinController::Influence>> influences;
        Vector3 vertex0;
    };
    const Case cases[] = {
        {"one bone at identity", {{{0, 0, 0}, 1}}, {{{0, 1.0f, {1, 2, 3}}}}, {1, 2, 3}},
        {"two bones share a vertex", {{{1, 0, 0}, 1}, {{0, 1, 0}, 1}}, {{{0, 0.5f, {}}}, {{0, 0.5f, {}}}}, {0.5f, 0.5f, 0}},
        {"a scaled bone", {{{0, 0, 5}, 2}}, {{{0, 0.5f, {1, 0, 0}}}}, {1, 0, 2.5f}},
        {"vertices outside the mesh are passed over", {{{0, 0, 0}, 1}},
         {{{7, 1.0f, {1, 1, 1}}, {-1, 1.0f, {1, 1, 1}}, {0, 1.0f, {4, 0, 0}}}}, {4, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        for (std::size_t b = 0; b < c.bones.size(); ++b) rig.Influence(rig.Bone(c.bones[b].first, c.bones[b].second), c.influences[b]);
        rig.root->AttachChild(rig.mesh.Get());
        rig.root->UpdateWorldTransform(0.0f);
        ExpectNear(rig.Vertex(0), c.vertex0);
        ExpectNear(rig.Vertex(1), {0, 0, 0});  // no bone moves it
    }
}

// The mesh sits under a moved parent; its vertices already are world positions, so its world
// matrix is the identity and the parent's move is not applied again.
TEST(SkinControllerTest, EveryTransformCountsOnce)
{
    Rig rig;
    rig.Influence(rig.Bone({1, 2, 3}), {{0, 1.0f, {0, 0, 0}}});  // bones update before the skin
    Pointer<Node> parent = new Node;
    parent->LocalTranslate() = {100, 0, 0};
    parent->AttachChild(rig.mesh.Get());
    rig.root->AttachChild(parent.Get());
    rig.root->UpdateWorldTransform(0.0f);
    rig.root->UpdateWorldBound();
    ExpectNear(rig.Vertex(0), {1, 2, 3});
    ExpectNear(rig.mesh->GetWorldMatrix().TransformPoint(rig.Vertex(0)), {1, 2, 3});
    EXPECT_LT((rig.mesh->WorldBound().center - Vector3(0.5f, 1, 1.5f)).Length(), 1e-4f);

    // Inactive: the frame is still the world's, the vertices stay where they were.
    rig.skin->SetActive(false);
    rig.root->UpdateWorldTransform(0.0f);
    ExpectNear(rig.Vertex(0), {1, 2, 3});
    EXPECT_EQ(rig.mesh->GetWorldMatrix(), Matrix4::Identity());
}

TEST(SkinControllerTest, ABoneThatGoesIsForgotten)
{
    Rig rig;
    {
        Pointer<Node> bone = new Node;
        rig.Influence(bone.Get(), {{0, 1.0f, {1, 1, 1}}});
    }
    EXPECT_FALSE(rig.skin->Bones()[0].node);
    rig.skin->Update(0.0f);
    ExpectNear(rig.Vertex(0), {0, 0, 0});
}

// Influences on vertices outside the mesh load and save back as they are: Update passes them over.
TEST(SkinControllerTest, TheRecordRoundTripsAndAnOversizedCountFails)
{
    Rig rig;
    rig.root->AttachChild(rig.mesh.Get());
    rig.mesh->SetName("skinned");
    Node* bone = rig.Bone({1, 0, 0});
    bone->SetName("hip");
    rig.Influence(bone, {{0, 0.25f, {1, 2, 3}}, {1, 0.75f, {0, 0, 1}}, {-1, 1.0f, {5, 5, 5}}, {2, 1.0f, {6, 6, 6}}});
    rig.Influence(rig.Bone({0, 1, 0}), {});
    const std::vector<std::uint8_t> bytes = Fixture::SaveRootsCheckingSizes({rig.root});
    Stream loaded;
    ASSERT_TRUE(Fixture::LoadBytes(loaded, bytes));
    EXPECT_EQ(Fixture::SaveBytes(loaded), bytes);
    std::unique_ptr<StringTree> dump = rig.skin->DumpFields(true);
    EXPECT_EQ(*dump->GetString(1), "bone quantity = 2");
    EXPECT_EQ(*dump->GetChild(1)->GetString(1), "<hip> (vertices influenced = 4)");
    // Loaded, it skins as the original does.
    auto* root = As<Node>(loaded.GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    auto* mesh = As<TriMesh>(root->GetObjectByName("skinned"));
    ASSERT_NE(mesh, nullptr);
    root->UpdateWorldTransform(0.0f);
    rig.root->UpdateWorldTransform(0.0f);
    for (std::int32_t i = 0; i < 2; ++i) ExpectNear((*mesh->GetVertices())[i], rig.Vertex(i));

    // A lone skin record: the influence count of its only bone, then one influence; a count
    // beyond the bytes left fails the load.
    Pointer<SkinController> lone = new SkinController;
    lone->Bones().push_back({nullptr, {{0, 1.0f, {}}}});
    Stream stream;
    stream.Insert(lone.Get());
    const std::vector<std::uint8_t> record = Fixture::SaveBytes(stream);
    std::vector<std::uint8_t> bad = record;
    const std::int32_t count = 1 << 20;
    std::memcpy(bad.data() + record.size() - 24, &count, 4);
    Stream rejected;
    EXPECT_FALSE(Fixture::LoadBytes(rejected, bad));
}

}  // namespace
}  // namespace Vesk
