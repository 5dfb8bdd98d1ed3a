/*
 * Checks a controller that reshapes a mesh by mixing target vertex arrays over time. Scene
 * supplies a mesh with two targets that differ in one corner, and its Morph method attaches a
 * controller with given keys. InitDudaState puts the raw keys on a time grid, as weights or as
 * target numbers depending on the key type, and Update writes the result into the mesh's own
 * vertices. The targets are shared and only read, which the stream test follows through saving,
 * loading and release.
 */
#include "binding/BindingFactories.h"
#include "binding/MorphDudaController.h"
#include "engine/core/Node.h"
#include "engine/geometry/TriMesh.h"
#include "tests/binding/BindingFixtures.h"
#include "tests/engine/core/StreamChecks.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

using Fixture::ContextInForce;

// What the values mean depends on the key type of the controller: one weight for each target, or a
// single target number stored as a float.
MorphRawKey Key(float time, std::vector<float> values)
{
    MorphRawKey k;
    k.time = time;
    k.values = std::move(values);
    return k;
}

// A one-triangle mesh morphed between two targets: flat, and with its third corner raised.
struct Scene {
    // The targets agree in two corners and differ only in the z of the third, 0 against 2. The
    // mesh gets a vertex array of its own instead of one of the targets, because Update overwrites
    // it.
    Scene()
    {
        flat = new SmartVector3fDataContainer(3);
        raised = new SmartVector3fDataContainer(3);
        (*flat)[0] = (*raised)[0] = Vector3(0, 0, 0);
        (*flat)[1] = (*raised)[1] = Vector3(1, 0, 0);
        (*flat)[2] = Vector3(0, 1, 0);
        (*raised)[2] = Vector3(0, 1, 2);
        auto* indices = new SmartIntDataContainer(3);
        for (int i = 0; i < 3; ++i) (*indices)[i] = i;
        mesh = new TriMesh(3, new SmartVector3fDataContainer(3), nullptr, nullptr, nullptr, 1, indices);
    }
    // Flat is target 0 and raised is target 1. Both arrays are shared with the scene, not copied,
    // so each further controller refers to the same two. Without an explicit geometry the
    // controller goes onto the scene's own mesh.
    Pointer<MorphDudaController> Morph(std::int32_t type, std::vector<MorphRawKey> keys, Geometry* on = nullptr)
    {
        Pointer<MorphDudaController> c = new MorphDudaController;
        c->SetFlag(1);
        c->SetKeyType(type);
        c->SetRawKeys(std::make_unique<MorphDudaController::RawKeys>(std::move(keys)));
        c->GetTargets() = {flat, raised};
        (on ? on : mesh.Get())->AttachController(c.Get());
        return c;
    }
    // The one corner that tells the targets apart. With weights that add up to 1, its z is twice
    // the weight of the raised target.
    const Vector3& Corner() const { return (*mesh->GetVertices())[2]; }

    Pointer<SmartVector3fDataContainer> flat, raised;
    Pointer<TriMesh> mesh;
};

// Halfway between the keys both weights are 0.5, so the corner stands at z 1. At 2 seconds, past
// the last key, the last weights stay in force and the corner is fully raised.
TEST(MorphDudaController, WeightsBlendTheTargetsAndTheMeshRefreshes)
{
    ContextInForce scope;
    Scene scene;
    Pointer<MorphDudaController> c = scene.Morph(DudaController::KEY_SMOOTH, {Key(0, {1, 0}), Key(1, {0, 1})});
    ASSERT_EQ(c->InitDudaState(&scope.context), 0);
    EXPECT_EQ(c->GetRawKeys(), nullptr);
    ASSERT_NE(c->GetDudaParam(), nullptr);
    EXPECT_EQ(c->GetDudaParam()->GetKind(), FloatArrayKeyTrack::KIND_WEIGHTS);
    c->Update(0.5f);
    EXPECT_EQ(scene.Corner(), Vector3(0, 1, 1));
    // The hook after the vertices changed: normals and bound follow the new shape.
    ASSERT_NE(scene.mesh->GetNormals(), nullptr);
    // With the corner at (0, 1, 1) the edges from the first corner are (1, 0, 0) and (0, 1, 1).
    // Their cross product is (0, -1, 1), which has length √2.
    const Vector3 n = scene.mesh->GetNormals()[0];
    EXPECT_NEAR(n.x, 0.0f, 1e-6f);
    EXPECT_NEAR(n.y, -1.0f / std::sqrt(2.0f), 1e-6f);
    EXPECT_NEAR(n.z, 1.0f / std::sqrt(2.0f), 1e-6f);
    // The flat shape lies wholly at z 0, so a centre above it shows that the bound was computed
    // again.
    EXPECT_GT(scene.mesh->ModelBound().center.z, 0.0f);
    c->Update(2.0f);
    EXPECT_EQ(scene.Corner(), Vector3(0, 1, 2));
}

// Types 2 and 3 give weight keys, kind 4. The rest, including the unknown 7 and -1, give target
// numbers, kind 2. The corner is compared only for kind 2, where the key value 1 at one second
// picks the raised target.
TEST(MorphDudaController, KeyTypesChooseTheTrackKind)
{
    ContextInForce scope;
    const struct {
        std::int32_t type;
        std::int32_t kind;
    } cases[] = {{0, 2}, {1, 2}, {2, 4}, {3, 4}, {7, 2}, {-1, 2}};
    for (const auto& c : cases) {
        Scene scene;
        Pointer<MorphDudaController> morph = scene.Morph(c.type, {Key(0, {0}), Key(1, {1})});
        ASSERT_EQ(morph->InitDudaState(&scope.context), 0);
        ASSERT_NE(morph->GetDudaParam(), nullptr);
        EXPECT_EQ(morph->GetDudaParam()->GetKind(), c.kind) << c.type;
        morph->Update(1.0f);  // type 0 names targets like the default: the raised one here
        if (c.kind == 2) {
            EXPECT_EQ(scene.Corner(), Vector3(0, 1, 2)) << c.type;
        }
    }
}

// Blend pairs values by position and drops those without a partner, so the 9 vanishes. At a
// quarter of the way the mixed values are 0 + 0.25 * 2 = 0.5 and 4 + 0.25 * 4 = 5. With the last
// argument true it takes one key's values whole, and an exact half goes to the later key.
TEST(MorphDudaController, ResamplingPairsValuesUpToTheShorterList)
{
    const MorphRawKey a = Key(0, {0.0f, 4.0f, 9.0f}), b = Key(1, {2.0f, 8.0f});
    const MorphRawKey mixed = Blend(a, b, 0.25f, false);
    EXPECT_EQ(mixed.values, (std::vector<float>{0.5f, 5.0f}));
    EXPECT_EQ(mixed.time, 0.25f);
    EXPECT_EQ(Blend(a, b, 0.25f, true).values, (std::vector<float>{0.0f, 4.0f}));
    EXPECT_EQ(Blend(a, b, 0.5f, true).values, (std::vector<float>{2.0f, 8.0f}));
    EXPECT_TRUE(Blend(Key(0, {}), b, 0.5f, false).values.empty());

    // Index keys off the grid take the nearer key's target.
    ContextInForce scope;
    Scene scene;
    // 0.51 seconds is tick 1044.48, which is not on the grid of 64 ticks, so the raw key is
    // replaced by keys at its two neighbours, 1024 and 1088.
    Pointer<MorphDudaController> c = scene.Morph(1, {Key(0, {0}), Key(0.51f, {1.9f})});
    ASSERT_EQ(c->InitDudaState(&scope.context), 0);
    const FloatArrayKeyTrack& track = *c->GetDudaParam();
    ASSERT_EQ(track.GetKeyCount(), 3);  // 0, and 0.51 s between ticks 1024 and 1088
    EXPECT_EQ(track.GetKey(1)->time, 1024);
    EXPECT_EQ(static_cast<const IndexKey*>(track.GetKey(0))->target, 0);
    EXPECT_EQ(static_cast<const IndexKey*>(track.GetKey(1))->target, 1);  // 0.5 s is nearer 0.51 s; 1.9 truncated
    EXPECT_EQ(static_cast<const IndexKey*>(track.GetKey(2))->target, 1);
}

// The first controller is refused for want of a context and keeps its raw keys. The second has a
// context but an empty list, which counts as success with nothing built. Update must be harmless
// in both states.
TEST(MorphDudaController, WithoutContextOrKeysNothingIsBuilt)
{
    Scene scene;
    Pointer<MorphDudaController> c = scene.Morph(2, {Key(0, {1, 0})});
    EXPECT_EQ(c->InitDudaState(nullptr), 1);
    EXPECT_NE(c->GetRawKeys(), nullptr);
    c->Update(0.0f);
    ContextInForce scope;
    Pointer<MorphDudaController> empty = scene.Morph(2, {});
    EXPECT_EQ(empty->InitDudaState(&scope.context), 0);
    EXPECT_EQ(empty->GetDudaParam(), nullptr);
    // A controlled object that is no geometry is left alone.
    Pointer<Node> node = new Node;
    // Morph attaches to the mesh, so the controller is moved to the node by hand. It is built
    // normally there, and only Update finds no vertices to write.
    Pointer<MorphDudaController> stray = scene.Morph(2, {Key(0, {0, 1})});
    scene.mesh->RemoveController(stray.Get());
    node->AttachController(stray.Get());
    ASSERT_EQ(stray->InitDudaState(&scope.context), 0);
    stray->Update(0.0f);
}

// The loading controller has key type 1, which would give target numbers if it were built from raw
// keys. Weights after loading show that the kind comes from the chunk. The middle key has weights
// that do not add up to 1, and these must survive as they are.
TEST(MorphDudaController, DocumentStateRoundTripsTheTrack)
{
    ContextInForce scope;
    Scene scene;
    Pointer<MorphDudaController> c = scene.Morph(2, {Key(0, {1, 0}), Key(0.25f, {0.2f, 0.6f}), Key(1, {0, 1})});
    ASSERT_EQ(c->InitDudaState(&scope.context), 0);
    Scene other;
    Pointer<MorphDudaController> loaded = other.Morph(1, {});
    const std::uint32_t status = Fixture::RoundTrip(
        [&](ChunkWriterC& w) { return static_cast<std::uint32_t>(c->SaveDudaState(w)); },
        [&](ChunkReaderC& r) { return static_cast<std::uint32_t>(loaded->LoadDudaState(r)); });
    EXPECT_TRUE(status == IO_OK || status == IO_END) << status;
    ASSERT_NE(loaded->GetDudaParam(), nullptr);
    EXPECT_EQ(loaded->GetDudaParam()->GetKind(), FloatArrayKeyTrack::KIND_WEIGHTS);
    EXPECT_EQ(loaded->GetDudaParam()->GetKeyCount(), c->GetDudaParam()->GetKeyCount());
    // None of these times falls on a raw key, so the comparison covers interpolated weights. Each
    // scene has its own targets of equal shape, which makes the corners comparable.
    for (float t : {0.1f, 0.3f, 0.7f}) {
        c->Update(t);
        loaded->Update(t);
        EXPECT_EQ(other.Corner(), scene.Corner()) << t;
    }
}

// The morph scene through the stream: the targets are shared with a second mesh and a second
// controller, so each is written once and freed once, with the scene.
TEST(MorphDudaController, SharedTargetsSurviveTheStreamAndAreFreedOnce)
{
    RegisterBindingFactories();
    // Taken before the inner block, which holds every pointer and both streams. They are all
    // released at its closing brace, so the count afterwards must be the same again.
    const std::int32_t live = Object::GetLiveCount();
    {
        Scene alone;
        Pointer<MorphDudaController> record = new MorphDudaController;
        record->SetName("record");
        // Keys with differing numbers of values, one of them with none, and a target list that
        // holds the same array twice around an empty slot. The record has to keep all of this as
        // it stands.
        record->SetRawKeys(std::make_unique<MorphDudaController::RawKeys>(
            MorphDudaController::RawKeys{Key(0, {}), Key(0.5f, {1, 2, 3})}));
        record->GetTargets() = {alone.flat, nullptr, alone.flat};
        Fixture::ExpectRecordRoundTrip(*record);
        Pointer<MorphDudaController> bare = new MorphDudaController;
        Fixture::ExpectRecordRoundTrip(*bare);

        Scene scene;
        scene.mesh->SetName("morphed");
        Pointer<MorphDudaController> a = scene.Morph(2, {Key(0, {1, 0}), Key(1, {0, 1})});
        Pointer<TriMesh> third = new TriMesh(3, new SmartVector3fDataContainer(3), nullptr, nullptr, nullptr, 0, nullptr);
        Pointer<MorphDudaController> b = scene.Morph(1, {Key(0.5f, {1})}, third.Get());
        a->SetName("weights");
        b->GetTargets().push_back(nullptr);  // an empty slot stays empty
        Pointer<Node> root = new Node;
        root->AttachChild(scene.mesh.Get());
        // This mesh uses the raised target directly as its vertices. One array is now held by a
        // mesh and by two controllers, and the checks after loading expect a single array again.
        root->AttachChild(new TriMesh(3, scene.raised.Get(), nullptr, nullptr, nullptr, 0, nullptr));
        root->AttachChild(third.Get());

        Stream out;
        out.Insert(root.Get());
        const std::vector<std::uint8_t> bytes = Fixture::SaveBytes(out);
        Stream in;
        ASSERT_TRUE(Fixture::LoadBytes(in, bytes));
        auto* loadedRoot = As<Node>(in.GetObjectAt(0));
        ASSERT_NE(loadedRoot, nullptr);
        auto* mesh = As<TriMesh>(loadedRoot->GetChild(0).Get());
        auto* second = As<TriMesh>(loadedRoot->GetChild(1).Get());
        ASSERT_NE(mesh, nullptr);
        ASSERT_NE(second, nullptr);
        auto* morph = As<MorphDudaController>(mesh->GetControllers());
        ASSERT_NE(morph, nullptr);
        auto* next = As<MorphDudaController>(As<TriMesh>(loadedRoot->GetChild(2).Get())->GetControllers());
        ASSERT_NE(next, nullptr);
        ASSERT_EQ(morph->GetTargets().size(), 2u);
        // Pointers are compared here, not contents: a separate copy with equal vertices would
        // fail.
        EXPECT_EQ(morph->GetTargets()[1].Get(), second->GetVertices());
        EXPECT_EQ(next->GetTargets()[1].Get(), second->GetVertices());
        EXPECT_EQ(next->GetTargets()[2].Get(), nullptr);
        EXPECT_EQ((*morph->GetTargets()[1])[2], Vector3(0, 1, 2));
        // The controller was saved before any build, so its raw keys were still there to be
        // written.
        EXPECT_EQ(morph->GetRawKeys()->at(1).values, (std::vector<float>{0, 1}));

        ContextInForce scope;
        ASSERT_EQ(in.InitDudaStates(&scope.context), 0);
        loadedRoot->UpdateWorldTransform(0.25f);
        // At a quarter of a second the raised target has the weight 0.25, and 0.25 * 2 gives the
        // height 0.5.
        EXPECT_EQ((*mesh->GetVertices())[2], Vector3(0, 1, 0.5f));
        EXPECT_EQ((*second->GetVertices())[2], Vector3(0, 1, 2));  // a shared target is read, never written

        auto tree = morph->DumpFields(true);
        ASSERT_EQ(tree->GetStringCount(), 3);
        EXPECT_EQ(*tree->GetString(0), "WmlMorphDudaController <weights>");
        // The build has turned the raw keys into the two track keys, so the counts are 0 and 2.
        EXPECT_EQ(*tree->GetString(1), "raw key count = 0");
        EXPECT_EQ(*tree->GetString(2), "duda key count = 2");
        EXPECT_GT(morph->GetMemoryUsed(), 0);
    }
    EXPECT_EQ(Object::GetLiveCount(), live);
}

}  // namespace
}  // namespace Vesk
