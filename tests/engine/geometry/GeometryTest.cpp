/*
 * Builds small meshes by hand and checks what the geometry code derives from their containers:
 * bounds, added colours, draw calls, text dumps and memory figures. Vertices given to the
 * constructor or to SetArrays yield the model bound, which the local transforms of the mesh and
 * its parent then carry into the world bound. The world values are ready only after the mesh is
 * attached and the parent updated, so the tests keep that order. Collapsed render states likewise
 * need a propagation from the root before Draw can apply them. Draws go to a renderer that records
 * its calls, so no graphics context is involved.
 */
#include "engine/core/Node.h"
#include "engine/core/StringTree.h"
#include "engine/geometry/TriMesh.h"
#include "tests/engine/render/RecordingRenderer.h"
#include "tests/foundation/Near.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vesk {
namespace {

using Fixture::RecordingRenderer;

// A count of 0 gives an empty container, not a null pointer. The colour test relies on that
// difference.
Pointer<SmartVector2fDataContainer> Coordinates(std::int32_t n) { return new SmartVector2fDataContainer(n); }

// Bump coordinates with entries and no colours get a colour container for the light vectors.
TEST(GeometryTest, BumpCoordinatesWithoutColoursGetAColourContainer)
{
    Pointer<SmartColorRGBDataContainer> given = new SmartColorRGBDataContainer(3);
    const struct {
        const char* name;
        SmartColorRGBDataContainer* colors;
        std::int32_t bumpEntries;
        // Keeps a missing container (-1) apart from one that exists but is empty (0).
        std::int32_t expectedColors;  // -1: null
        bool keepsGiven;
    } cases[] = {
        {"bump and no colours", nullptr, 3, 3, false},
        {"bump and empty colours", new SmartColorRGBDataContainer, 3, 3, false},
        {"bump and colours", given.Get(), 3, 3, true},
        {"empty bump, no colours", nullptr, 0, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer<SmartColorRGBDataContainer> colors = c.colors;
        Pointer<TriMesh> mesh = new TriMesh(3, new SmartVector3fDataContainer(3), nullptr, colors.Get(), nullptr, 1,
                                            nullptr, nullptr, nullptr, nullptr, Coordinates(c.bumpEntries).Get());
        SmartColorRGBDataContainer* got = mesh->GetColorContainer();
        EXPECT_EQ(got ? got->GetQuantity() : -1, c.expectedColors);
        if (c.keepsGiven) {
            // Colours that already have entries must stay the caller's own container. A
            // replacement of equal size would pass the count check above.
            EXPECT_EQ(got, given.Get());
        }
        // The raw colour pointer is non-null only when there are entries to point at.
        EXPECT_EQ(mesh->GetColors() != nullptr, c.expectedColors > 0);
    }
}

// A mesh of two points 2 apart along x, the origin and (2, 0, 0): its model bound is the unit
// sphere about (1, 0, 0).
Pointer<TriMesh> TwoPoints()
{
    auto* points = new SmartVector3fDataContainer(2);
    (*points)[0] = {0, 0, 0};
    (*points)[1] = {2, 0, 0};
    return new TriMesh(2, points, nullptr, nullptr, nullptr, 0, nullptr);
}

// The world bound goes through the world frame, so a parent's transform moves and scales it too.
TEST(GeometryTest, WorldBoundThroughTheWorldFrame)
{
    // The bound stays a sphere, so an uneven scale is replaced by its largest component: {1, 2, 3}
    // scales centre and radius by 3, taking (1, 0, 0) to (3, 0, 0) even though the x scale is 1.
    // In the last case the centre first moves to (1, 1, 0) and is then doubled by the parent to
    // (2, 2, 0), with radius 2.
    const struct {
        const char* name;
        Vector3 parentScale, localScale, localTranslate;
        BoundingSphere expected;
    } cases[] = {
        {"largest local scale", {1, 1, 1}, {1, 2, 3}, {0, 0, 0}, {{3, 0, 0}, 3}},
        {"translated", {1, 1, 1}, {1, 1, 1}, {0, 5, 0}, {{1, 5, 0}, 1}},
        {"under a scaled parent", {2, 2, 2}, {1, 1, 1}, {0, 1, 0}, {{2, 2, 0}, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer<Node> parent = new Node;
        Pointer<TriMesh> mesh = TwoPoints();
        EXPECT_EQ(mesh->ModelBound(), BoundingSphere({1, 0, 0}, 1));
        parent->LocalScale() = c.parentScale;
        mesh->LocalScale() = c.localScale;
        mesh->LocalTranslate() = c.localTranslate;
        parent->AttachChild(mesh.Get());
        parent->UpdateWorldTransform(0.0f);
        EXPECT_EQ(mesh->WorldBound(), c.expected);
    }
}

// A mesh that only turns, scales evenly (perhaps mirrored) and moves takes its bound straight from
// the world matrix, without decomposing it; any other through the frame. Either way the bound is
// the frame's.
TEST(GeometryTest, WorldBoundOfAnEvenFrameNeedsNoDecomposition)
{
    const Quaternion tilt = Quaternion::FromAxisAngle(Vector3(1, 2, 3).Normalized(), 0.9f);
    const Quaternion turn = Quaternion::FromAxisAngle({0, 1, 0}, 0.4f);
    // The last case has an even local scale, yet the parent stretches z above a mesh turned about
    // y. That mixes x and z into a shear, so evenness has to be judged on the combined matrix and
    // not on the mesh's own scale.
    const struct {
        const char* name;
        Quaternion parentRotate;
        Vector3 parentScale, localScale;
        bool decomposes;
    } cases[] = {
        {"turned twice", tilt, {1, 1, 1}, {1, 1, 1}, false},
        {"scaled evenly", tilt, {3, 3, 3}, {0.5f, 0.5f, 0.5f}, false},
        {"mirrored evenly", tilt, {-2, -2, -2}, {1, 1, 1}, false},
        {"scaled unevenly", tilt, {1, 1, 1}, {1, 2, 1}, true},
        {"scaled unevenly above a turn", {}, {1, 1, 4}, {1, 1, 1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer<Node> parent = new Node;
        Pointer<TriMesh> mesh = TwoPoints();
        parent->LocalRotate() = c.parentRotate;
        parent->LocalScale() = c.parentScale;
        parent->LocalTranslate() = {1, -2, 3};
        mesh->LocalRotate() = turn;
        mesh->LocalScale() = c.localScale;
        mesh->LocalTranslate() = {0, 1, 0};
        parent->AttachChild(mesh.Get());
        parent->UpdateWorldTransform(0.0f);
        // Read before the world rotation, translation and scale are asked for below, so that the
        // flag shows what the update alone has done.
        EXPECT_EQ(mesh->AreWorldPartsCurrent(), c.decomposes);
        // Recomputes the bound through the separate parts, as the reference for the shortcut taken
        // straight from the matrix.
        const BoundingSphere expected = mesh->ModelBound().TransformBy(mesh->WorldRotate(), mesh->WorldTranslate(),
                                                                      mesh->WorldScale());
        EXPECT_TRUE(Testing::Near(mesh->WorldBound().center, expected.center, 1e-5f));
        EXPECT_NEAR(mesh->WorldBound().radius, expected.radius, 1e-5f);
    }

    // A world matrix set rather than composed (here the identity of vertices kept in world space)
    // is looked at itself.
    Pointer<Node> parent = new Node;
    auto* points = new SmartVector3fDataContainer(2);
    (*points)[1] = {2, 0, 0};
    Pointer<TriMesh> mesh = new TriMesh(2, points, nullptr, nullptr, nullptr, 0, nullptr);
    // The vertices count as world positions already, so the parent's tilt and uneven scale must
    // not reach the bound. Composed in the usual way, this frame would need decomposing.
    mesh->SetVerticesInWorldSpace(true);
    parent->LocalRotate() = tilt;
    parent->LocalScale() = {1, 2, 3};
    parent->AttachChild(mesh.Get());
    parent->UpdateWorldTransform(0.0f);
    EXPECT_FALSE(mesh->AreWorldPartsCurrent());
    EXPECT_EQ(mesh->WorldBound(), mesh->ModelBound());
}

TEST(GeometryTest, ModelBoundCountsOnlyVerticesInTheContainer)
{
    auto* points = new SmartVector3fDataContainer(2);
    (*points)[1] = {0, 4, 0};
    // Nine vertices are claimed but two exist. The bound covers just those two, (0, 0, 0) and (0,
    // 4, 0), giving centre (0, 2, 0) and radius 2.
    Pointer<TriMesh> mesh = new TriMesh(9, points, nullptr, nullptr, nullptr, 0, nullptr);  // quantity past the data
    EXPECT_EQ(mesh->ModelBound(), BoundingSphere({0, 2, 0}, 2));

    // Only new, non-empty vertices recompute the bound.
    mesh->ModelBound() = {};
    mesh->SetArrays(2, points, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(mesh->ModelBound(), BoundingSphere());
    mesh->SetArrays(0, new SmartVector3fDataContainer, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr,
                    nullptr);
    EXPECT_EQ(mesh->ModelBound(), BoundingSphere());
    auto* moved = new SmartVector3fDataContainer(1);
    (*moved)[0] = {7, 0, 0};
    mesh->SetArrays(1, moved, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
    // A single vertex gives a sphere of radius 0 at that point.
    EXPECT_EQ(mesh->ModelBound(), BoundingSphere({7, 0, 0}, 0));
}

TEST(GeometryTest, ReallocateReplacesOrDropsEveryContainer)
{
    Pointer<TriMesh> mesh = new TriMesh;
    // The vertex containers get four entries each, and the two triangles get 2 * 3 = 6 indices.
    mesh->Reallocate(4, 2);
    EXPECT_EQ(mesh->GetVertexQuantity(), 4);
    const Object* all[] = {mesh->GetVertices(), mesh->GetNormalContainer(), mesh->GetColorContainer(),
                           mesh->GetTextures(0), mesh->GetTextures(3), mesh->GetBumpTextures()};
    for (const Object* c : all) EXPECT_NE(c, nullptr);
    EXPECT_EQ(mesh->GetVertices()->GetQuantity(), 4);
    EXPECT_EQ(mesh->GetTextures(3)->GetQuantity(), 4);
    ASSERT_NE(mesh->GetIndices(), nullptr);
    EXPECT_EQ(mesh->GetIndices()->GetQuantity(), 6);
    // Texture sets run from 0 to 3, and asking for one beyond them gives null.
    EXPECT_EQ(mesh->GetTextures(4), nullptr);

    // Sizes of zero leave null containers, unlike a default mesh, whose containers exist but are
    // empty. The raw accessors must cope with that and return null too.
    mesh->Reallocate(0, 0);
    EXPECT_EQ(mesh->GetVertices(), nullptr);
    EXPECT_EQ(mesh->GetBumpTextures(), nullptr);
    EXPECT_EQ(mesh->GetIndices(), nullptr);
    EXPECT_EQ(mesh->GetNormals(), nullptr);
    EXPECT_EQ(mesh->GetColors(), nullptr);
}

// Expanded: the label, the bound and the quantity; the Spatial part, then only the containers
// that hold something.
TEST(GeometryTest, DumpListsOnlyContainersWithEntries)
{
    Pointer<TriMesh> empty = new TriMesh;
    // The qualified call bypasses TriMesh's own version, so the tree holds the Geometry level
    // alone.
    std::unique_ptr<StringTree> tree = empty->Geometry::DumpFields(true);
    ASSERT_EQ(tree->GetStringCount(), 3);
    EXPECT_EQ(*tree->GetString(0), "WmlGeometry");
    EXPECT_EQ(*tree->GetString(2), "vertex quantity = 0");
    // The single child is the Spatial part. The empty containers add none.
    EXPECT_EQ(tree->GetChildCount(), 1);

    Pointer<TriMesh> mesh = new TriMesh(2, new SmartVector3fDataContainer(2), nullptr, nullptr, Coordinates(2).Get(), 0,
                                        nullptr);
    mesh->SetName("m");
    tree = mesh->Geometry::DumpFields(true);
    // The Spatial part, the positions and one texture set. The containers passed as null are left
    // out.
    ASSERT_EQ(tree->GetChildCount(), 3);
    EXPECT_EQ(*tree->GetChild(1)->GetString(0), "WmlSmartVector3fDataContainer");
    EXPECT_EQ(*tree->GetChild(2)->GetString(0), "WmlSmartVector2fDataContainer");

    // Asks for an unexpanded dump and expands it afterwards, which must give the full TriMesh
    // level with its name in the label.
    tree = mesh->DumpFields(false)->Expand();
    ASSERT_EQ(tree->GetStringCount(), 2);
    EXPECT_EQ(*tree->GetString(0), "WmlTriMesh <m>");
    EXPECT_EQ(*tree->GetString(1), "triangle quantity = 0");
    EXPECT_EQ(tree->GetChildCount(), 1);  // no index container
}

// Before the first collapse a mesh applies no state but still asks for its draw; after it, the
// thirteen setters come first.
TEST(GeometryTest, DrawAppliesCollapsedStatesThenDrawsTheMesh)
{
    Pointer<Node> root = new Node;
    Pointer<TriMesh> mesh = new TriMesh;
    root->AttachChild(mesh.Get());
    Pointer<RecordingRenderer> renderer = new RecordingRenderer;
    // No states have been propagated yet, so the mesh has no collapsed list to apply.
    mesh->Draw(*renderer);
    EXPECT_EQ(renderer->Names(), std::vector<std::string>{"trimesh"});

    Spatial::PropagateRenderStates(nullptr, *root);
    renderer->calls.clear();
    mesh->Draw(*renderer);
    // Thirteen state setters and then the mesh itself.
    ASSERT_EQ(renderer->calls.size(), 14u);
    EXPECT_EQ(renderer->calls.front().what, "alpha");
    EXPECT_EQ(renderer->calls.back(), (RecordingRenderer::Call{"trimesh", mesh.Get()}));
    // The root has no states set, so each slot falls back on the default, shown here for the depth
    // state.
    EXPECT_EQ(mesh->GetCollapsedStates()[RenderState::ZBUFFER].Get(), GetDefaultState(RenderState::ZBUFFER));
}

TEST(GeometryTest, MemoryUseCountsTheStateListAndTheName)
{
    Pointer<TriMesh> mesh = new TriMesh;
    const std::int32_t bare = mesh->GetMemoryUsed();
    // A fresh mesh reports just its object size, although its empty containers exist.
    EXPECT_EQ(bare, static_cast<std::int32_t>(sizeof(TriMesh)));
    mesh->SetRenderState(new ZBufferState);
    mesh->SetName("abc");
    // One state adds one pointer to the list, not the size of the state itself. The name adds its
    // three characters and a terminator.
    EXPECT_EQ(mesh->GetMemoryUsed(), bare + static_cast<std::int32_t>(sizeof(Pointer<RenderState>)) + 4);
}

}  // namespace
}  // namespace Vesk
