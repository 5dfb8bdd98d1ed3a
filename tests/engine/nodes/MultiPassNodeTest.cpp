// The multi-pass nodes without a graphics driver: stencil values, the nodes they take over, their
// stream records and dumps, the plain draws, and the bump map's light vectors.

#include "engine/core/Camera.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "engine/nodes/BumpMap.h"
#include "engine/nodes/GlossMap.h"
#include "engine/nodes/PlanarShadow.h"
#include "engine/nodes/ProjectedTexture.h"
#include "tests/engine/core/StreamChecks.h"
#include "tests/engine/render/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vesk {
namespace {

using Fixture::LoadBytes;
using Fixture::SaveBytes;
using Fixture::SaveRootsCheckingSizes;

// One indexed triangle with normals (0, 0, 1), texture coordinates and colours.
Pointer<TriMesh> Triangle(Vector3 a, Vector3 b, Vector3 c, Vector2 ta, Vector2 tb, Vector2 tc)
{
    auto* vertices = new SmartVector3fDataContainer(3);
    auto* normals = new SmartVector3fDataContainer(3);
    // The three corners share one colour, (0.25, 0.5, 0.75), so a test can tell later whether
    // light vectors were written over the mesh's own colours.
    auto* colors = new SmartColorRGBDataContainer(3);
    auto* uvs = new SmartVector2fDataContainer(3);
    auto* indices = new SmartIntDataContainer(3);
    const Vector3 p[3] = {a, b, c};
    const Vector2 t[3] = {ta, tb, tc};
    for (int i = 0; i < 3; ++i) {
        (*vertices)[i] = p[i];
        (*normals)[i] = {0, 0, 1};
        (*colors)[i] = {0.25f, 0.5f, 0.75f};
        (*uvs)[i] = t[i];
        (*indices)[i] = i;
    }
    // The 1 is the triangle count; the indices 0, 1, 2 keep the corners in the order given, which
    // fixes the winding and so the side the plane normal points to.
    return new TriMesh(3, vertices, normals, colors, uvs, 1, indices);
}

// Texture coordinates equal the x and y of each corner, so u grows along x and v along y. The
// light vector test relies on that to keep its tangents readable.
Pointer<TriMesh> Unit() { return Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0}, {1, 0}, {0, 1}); }

// Creation alternates between the two classes on purpose: with one common counter, b would be two
// steps past a instead of one. Only differences are checked, because other tests in the same
// process may already have moved the counters.
TEST(MultiPassNodes, StencilValuesCountPerClassAndWrapPast255)
{
    Pointer<TriMesh> plane = Unit();
    Pointer<PlanarShadow> a = new PlanarShadow(nullptr, nullptr, plane.Get());
    Pointer<PlanarReflection> r = new PlanarReflection(nullptr, plane.Get(), 0.5f);
    Pointer<PlanarShadow> b = new PlanarShadow(nullptr, nullptr, plane.Get());
    Pointer<PlanarReflection> r2 = new PlanarReflection(nullptr, plane.Get(), 0.5f);
    // The formula gives the successor in the range 1 to 255: 7 % 255 + 1 = 8, 254 % 255 + 1 = 255,
    // and 255 % 255 + 1 = 1, so zero never comes up.
    EXPECT_EQ(b->GetStencilValue(), a->GetStencilValue() % 255 + 1);
    EXPECT_EQ(r2->GetStencilValue(), r->GetStencilValue() % 255 + 1);
    std::int32_t last = b->GetStencilValue();
    // 300 steps are more than one full cycle of 255, so the wrap is met whatever value the loop
    // starts from. Each node dies at the end of its pass, and its number is still not handed out
    // again at once.
    for (int i = 0; i < 300; ++i) {
        Pointer<PlanarShadow> next = new PlanarShadow(nullptr, nullptr, nullptr);
        EXPECT_EQ(next->GetStencilValue(), last == 255 ? 1 : last + 1);
        last = next->GetStencilValue();
    }
    // The plane of triangle 0, in the mesh's model space.
    EXPECT_EQ(a->GetPointOnPlane(), Vector3(0, 0, 0));
    // The edges from corner 0 are (1, 0, 0) and (0, 1, 0), whose cross product is (0, 0, 1).
    EXPECT_EQ(a->GetNormal(), Vector3(0, 0, 1));
}

TEST(MultiPassNodes, SubjectsAreTakenOverUntilTheNodeGoes)
{
    Pointer<TriMesh> child = Unit(), culled = Unit();
    // Culled before any node takes it over, so the end of the test can tell restoring the former
    // flag from merely clearing it.
    culled->SetForceCull(true);
    Pointer<Texture> texture = new Texture;
    {
        Pointer<GlossMap> gloss = new GlossMap(child.Get(), texture.Get(), 5);  // no slot 5: no texture
        // There is no normal map here, yet texture 1 of the modulated state must exist, as its
        // combine mode is read below.
        Pointer<BumpMap> bump = new BumpMap(culled.Get(), nullptr, nullptr, true);
        EXPECT_TRUE(child->IsForceCulled());
        EXPECT_EQ(gloss->GetTextureState()->GetQuantity(), 0);
        EXPECT_TRUE(gloss->GetAlphaState()->blendEnabled);
        EXPECT_EQ(gloss->GetAlphaState()->dstBlend, DBF_SRC_ALPHA);
        EXPECT_EQ(bump->GetAlphaState()->srcBlend, SBF_DST_COLOR);
        EXPECT_EQ(bump->GetModulatedTextureState()->GetTexture(1)->combine[0], Texture::ACF_MODULATE);
    }
    // Both nodes are gone with the block: the child gets back the cleared flag it came with, and
    // the other mesh keeps the set one.
    EXPECT_FALSE(child->IsForceCulled());
    EXPECT_TRUE(culled->IsForceCulled());
}

TEST(MultiPassNodes, AShadowOfAnAmbientLightDrawsCasterAndPlaneOnceEach)
{
    Pointer<TriMesh> caster = Unit(), plane = Unit();
    Pointer<AmbientLight> ambient = new AmbientLight;
    // An ambient light gives no direction to cast along, so it is expected to act like no light at
    // all. The casts are needed because a braced list in a range-for must hold elements of a
    // single type.
    for (Light* light : {static_cast<Light*>(ambient.Get()), static_cast<Light*>(nullptr)}) {
        Pointer<PlanarShadow> shadow = new PlanarShadow(caster.Get(), light, plane.Get());
        Fixture::RecordingRenderer renderer;
        Pointer<Camera> camera = new Camera;
        renderer.SetCamera(camera.Get());
        Spatial::DrawIfVisible(renderer, *shadow);
        // The comparison covers kind, object and order: the caster comes before the plane, and an
        // extra pass over either would show up as a further call.
        const std::vector<Fixture::RecordingRenderer::Call> expected = {{"trimesh", caster.Get()}, {"trimesh", plane.Get()}};
        EXPECT_EQ(renderer.calls, expected);
        // Both meshes were drawn although they are force-culled, so the node draws them itself;
        // the flags must still be set afterwards, or the scene would draw them a second time.
        EXPECT_TRUE(caster->IsForceCulled());
        EXPECT_TRUE(plane->IsForceCulled());
    }
}

TEST(MultiPassNodes, EveryKindRoundTripsWithItsRecordAndTakesItsSubjectsOverAgain)
{
    Pointer<Node> root = new Node;
    Pointer<TriMesh> plane = Unit(), subject = Unit();
    Pointer<DirectionalLight> light = new DirectionalLight;
    Pointer<Texture> texture = new Texture;
    Pointer<Camera> projector = new Camera;
    Pointer<PlanarShadow> shadow = new PlanarShadow(subject.Get(), light.Get(), plane.Get());
    Pointer<PlanarReflection> reflection = new PlanarReflection(subject.Get(), plane.Get(), 0.25f);
    Pointer<GlossMap> gloss = new GlossMap(subject.Get(), texture.Get(), 2);
    Pointer<BumpMap> bump = new BumpMap(subject.Get(), texture.Get(), light.Get(), true);
    Pointer<ProjectedTexture> projected = new ProjectedTexture(subject.Get(), projector.Get(), texture.Get(), new TextureState);
    struct Kind {
        Node* node;
        std::int32_t extra;  // disk bytes after the Node part
    };
    const Kind kinds[] = {{shadow.Get(), 40}, {reflection.Get(), 40}, {gloss.Get(), 16}, {bump.Get(), 25}, {projected.Get(), 16}};
    for (const Kind& k : kinds) {
        // The qualified call skips virtual dispatch and yields the Node part alone, so the
        // difference is what the derived class adds to the record.
        EXPECT_EQ(k.node->GetDiskUsed() - k.node->Node::GetDiskUsed(), k.extra) << k.node->GetType().GetName();
        root->AttachChild(k.node);
    }
    // The five kinds took slots 0 to 4, so the subject lands in slot 5 and the plane in slot 6;
    // the lookups after the load depend on this order.
    root->AttachChild(subject.Get());
    root->AttachChild(plane.Get());
    subject->SetForceCull(false);  // as if not taken over, to show the load takes it over
    const std::vector<std::uint8_t> bytes = SaveRootsCheckingSizes({root});
    Stream loaded;
    ASSERT_TRUE(LoadBytes(loaded, bytes));
    EXPECT_EQ(SaveBytes(loaded), bytes);

    auto* root2 = As<Node>(loaded.GetObjectAt(0));
    ASSERT_TRUE(root2);
    auto* shadow2 = As<PlanarShadow>(root2->GetChild(0).Get());
    auto* reflection2 = As<PlanarReflection>(root2->GetChild(1).Get());
    auto* gloss2 = As<GlossMap>(root2->GetChild(2).Get());
    auto* bump2 = As<BumpMap>(root2->GetChild(3).Get());
    auto* projected2 = As<ProjectedTexture>(root2->GetChild(4).Get());
    // As gives null for an object of another type, so this has to stop the test before the
    // pointers are used.
    ASSERT_TRUE(shadow2 && reflection2 && gloss2 && bump2 && projected2);
    Spatial* subject2 = root2->GetChild(5).Get();
    // Comparing addresses shows that the link leads to the one loaded subject in the graph, not to
    // a copy private to the shadow.
    EXPECT_EQ(shadow2->GetCaster(), subject2);
    EXPECT_EQ(shadow2->GetPlane(), root2->GetChild(6).Get());
    // The value comes from the record: a number freshly drawn from the counter would be a later
    // one.
    EXPECT_EQ(shadow2->GetStencilValue(), shadow->GetStencilValue());
    EXPECT_TRUE(As<DirectionalLight>(shadow2->GetLight()));
    EXPECT_EQ(reflection2->GetReflectance(), 0.25f);
    EXPECT_EQ(reflection2->GetNormal(), Vector3(0, 0, 1));
    EXPECT_EQ(gloss2->GetTextureUnit(), 2);
    EXPECT_TRUE(gloss2->GetTextureState()->GetTexture(2));
    EXPECT_TRUE(bump2->IsModulated());
    // One texture served as gloss texture and normal map before saving, and both links must meet
    // in one object again.
    EXPECT_EQ(bump2->GetNormalMap(), gloss2->GetTextureState()->GetTexture(2));
    EXPECT_TRUE(projected2->GetProjector());
    EXPECT_TRUE(subject2->IsForceCulled());
}

TEST(MultiPassNodes, DumpsShowTheirValuesAndReferencesAndNameSearchSkipsTheSubject)
{
    Pointer<TriMesh> plane = Unit(), subject = Unit();
    plane->SetName("plane");
    subject->SetName("subject");
    Pointer<PlanarReflection> reflection = new PlanarReflection(subject.Get(), plane.Get(), 0.5f);
    auto tree = reflection->DumpFields(true);
    ASSERT_EQ(tree->GetStringCount(), 5);
    EXPECT_EQ(*tree->GetString(1), FormatVector3("normal =", {0, 0, 1}));
    EXPECT_EQ(*tree->GetString(3), FormatInt("stencil value =", reflection->GetStencilValue()));
    EXPECT_EQ(*tree->GetString(4), FormatFloat("reflectance = ", 0.5f));
    EXPECT_EQ(tree->GetChildCount(), 3);  // the Node part, the reflected node, the plane
    // The search reaches the plane through the reflection but not the reflected node, so a caller
    // after the latter must look where it is attached.
    EXPECT_EQ(reflection->GetObjectByName("plane"), plane.Get());
    EXPECT_EQ(reflection->GetObjectByName("subject"), nullptr);

    Pointer<BumpMap> bump = new BumpMap(nullptr, nullptr, nullptr, false);
    auto bumpTree = bump->DumpFields(true);
    EXPECT_EQ(*bumpTree->GetString(1), FormatBool("modulated =", 0));
    // The null subject, normal map and light add no entries of their own.
    EXPECT_EQ(bumpTree->GetChildCount(), 4);  // the Node part and the three states it made
}

void ExpectColor(const ColorRGB& actual, const ColorRGB& expected)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-4f);
    EXPECT_NEAR(actual.g, expected.g, 1e-4f);
    EXPECT_NEAR(actual.b, expected.b, 1e-4f);
}

TEST(BumpMapLightVectors, ATriangleWorkedByHand)
{
    // A component c of a unit vector is stored as the colour (c + 1) / 2. At 45 degrees c is
    // 0.7071 or -0.7071, which gives h = 0.8536 and l = 0.1464, while c = 0 gives 0.5.
    const float h = (1.0f + std::sqrt(0.5f)) / 2.0f, l = (1.0f - std::sqrt(0.5f)) / 2.0f;
    Pointer<TriMesh> mesh = Unit();
    mesh->LocalTranslate() = {2, 0, 0};
    mesh->UpdateWorldTransform(0.0f);

    // A point light above the first corner: straight up there, at 45 degrees over the others;
    // the tangent runs along u (x), the binormal along v (y), with v read downwards.
    Pointer<PointLight> point = new PointLight;
    // The mesh sits at x = 2, so in model space the light is at (0, 0, 1). From corner 1 at (1, 0,
    // 0) it lies along (-1, 0, 1), hence (l, 0.5, h). From corner 2 at (0, 1, 0) it lies along (0,
    // -1, 1), and the downward v turns the -1 into h.
    point->location = {2, 0, 1};
    Pointer<BumpMap> bump = new BumpMap(mesh.Get(), nullptr, point.Get(), false);
    ASSERT_TRUE(bump->ComputeLightVectors(*mesh));
    ASSERT_EQ(bump->GetLightVectors().size(), 3u);
    ExpectColor(bump->GetLightVectors()[0], {0.5f, 0.5f, 1.0f});
    ExpectColor(bump->GetLightVectors()[1], {l, 0.5f, h});
    ExpectColor(bump->GetLightVectors()[2], {0.5f, h, h});
    ExpectColor((*mesh->GetColorContainer())[0], {0.25f, 0.5f, 0.75f});  // the mesh's own colours

    // A directional light is turned into model space, never moved.
    Pointer<DirectionalLight> sun = new DirectionalLight;
    // The vector towards the light is the reverse of its direction, (1, 0, 1) normalized, so the
    // three corners share the colour (h, 0.5, h). The shift to (5, 5, 5) below must leave that
    // unchanged.
    sun->Direction() = Vector3(-1, 0, -1).Normalized();
    mesh->LocalTranslate() = {5, 5, 5};
    mesh->UpdateWorldTransform(0.0f);
    Pointer<BumpMap> sunlit = new BumpMap(mesh.Get(), nullptr, sun.Get(), false);
    ASSERT_TRUE(sunlit->ComputeLightVectors(*mesh));
    for (const ColorRGB& c : sunlit->GetLightVectors()) ExpectColor(c, {h, 0.5f, h});
}

TEST(BumpMapLightVectors, DegenerateTrianglesAndMissingInputs)
{
    Pointer<PointLight> point = new PointLight;
    // Corners 0 and 1 coincide in position and texture coordinates, so the edge between them has
    // no length to derive a tangent from.
    Pointer<TriMesh> coincident = Triangle({0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0}, {0, 0}, {0, 1});
    // A proper triangle in space, but its texture coordinates never change, so no direction of
    // growing u exists.
    Pointer<TriMesh> sameUv = Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f});
    for (TriMesh* mesh : {coincident.Get(), sameUv.Get()}) {
        Pointer<BumpMap> bump = new BumpMap(mesh, nullptr, point.Get(), false);
        ASSERT_TRUE(bump->ComputeLightVectors(*mesh));
        // The call still succeeds, with the plain colour (0, 0, 1) as fallback. That differs from
        // (0.5, 0.5, 1), the encoded form of a light straight above.
        for (const ColorRGB& c : bump->GetLightVectors()) ExpectColor(c, {0, 0, 1});
    }
    Pointer<AmbientLight> ambient = new AmbientLight;
    Pointer<TriMesh> mesh = Unit();
    Pointer<BumpMap> unlit = new BumpMap(mesh.Get(), nullptr, ambient.Get(), false);
    EXPECT_FALSE(unlit->ComputeLightVectors(*mesh));
    // Takes the other containers from the complete mesh and leaves out just the normals, so the
    // refusal below can be put down to them.
    Pointer<TriMesh> bare = new TriMesh(3, mesh->GetVertices(), nullptr, mesh->GetColorContainer(), mesh->GetTextures(0), 1,
                                        mesh->GetIndices());
    Pointer<BumpMap> noNormals = new BumpMap(bare.Get(), nullptr, point.Get(), false);
    EXPECT_FALSE(noNormals->ComputeLightVectors(*bare));
}

}  // namespace
}  // namespace Vesk
