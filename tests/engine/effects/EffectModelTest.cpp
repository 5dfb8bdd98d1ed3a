/*
 * Checks which elements an EffectModel draws, what a mesh's own draw binds for its effects, and
 * how the effect is saved, loaded, dumped and made by its factory. A draw list comes from two
 * sides: the owner's triangles and indices, and the mesh or element count bound in EffectState.
 * That bound state is static and outlives any single effect, so the tests that set it put the
 * count back to 0 when they are done. Mesh and Surface build the owners, and Shown finds the mesh
 * whose indices a draw should go through.
 */
#include "engine/core/FactoryMap.h"
#include "engine/core/Node.h"
#include "engine/core/StringTree.h"
#include "engine/effects/EffectModel.h"
#include "engine/geometry/patches/BezierMesh.h"
#include "engine/geometry/patches/BezierRectangle.h"
#include "tests/engine/core/ByteWriter.h"
#include "tests/engine/core/SceneTestClasses.h"
#include "tests/engine/core/StreamChecks.h"
#include "tests/engine/render/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace Vesk {
namespace {

using Fixture::Bytes;

// An empty index list gives the mesh no index container at all, rather than an empty one. The
// triangle count is passed on unchecked, so a case can claim more triangles than its data
// supplies, or a negative number.
Pointer<TriMesh> Mesh(std::int32_t vertices, std::int32_t triangles, std::vector<std::int32_t> indices = {})
{
    SmartIntDataContainer* list = nullptr;
    if (!indices.empty()) {
        list = new SmartIntDataContainer(static_cast<std::int32_t>(indices.size()));
        std::copy(indices.begin(), indices.end(), list->GetData());
    }
    return new TriMesh(vertices, new SmartVector3fDataContainer(vertices), nullptr, nullptr, nullptr, triangles, list);
}

// A flat biquadratic patch, tessellated at level 1: 9 vertices, 8 triangles.
Pointer<BezierMesh> Surface()
{
    auto* points = new SmartVector3fDataContainer(9);
    // Point i lies at column i % 3 and row i / 3, so point 5 is at (2, 1, 0).
    for (int i = 0; i < 9; ++i) (*points)[i] = Vector3(static_cast<float>(i % 3), static_cast<float>(i / 3), 0);
    Pointer<BezierMesh> surface = new BezierMesh(9, points, true, nullptr, nullptr,
                                                 {new BezierRectangle2({0, 1, 2, 3, 4, 5, 6, 7, 8})});
    // The 8 triangles of this level are where the Bezier case gets its 24 elements.
    surface->SetTessellationLevel(1);
    return surface;
}

// The triangles of the mesh `owner` shows: its own, or its tessellation's.
const TriMesh* Shown(Spatial* owner)
{
    if (auto* surface = As<BezierMesh>(owner)) return surface->GetMesh();
    return As<TriMesh>(owner);
}

// The elements drawn: whole triangles within the bound arrays, through the mesh's indices while its
// own arrays are bound, else three consecutive elements per triangle.
TEST(EffectModelTest, DrawListStaysWithinTheBoundArrays)
{
    enum Bound { MESH, OWN_ARRAYS };  // the mesh's arrays, or arrays an earlier effect bound
    const struct {
        const char* name;
        // A function rather than a finished owner, so each owner is built inside the loop and held
        // for one case.
        std::function<Pointer<Spatial>()> owner;
        Bound bound;
        // How many elements the bound arrays hold, and so the limit for indices: with 4 bound, the
        // triangle 3, 1, 4 is cut because 4 is out of range, leaving 6 of 9 indices.
        std::int32_t elements;
        std::int32_t expected;
        // Looked at only when expected is above 0; an empty list is checked by drawing it.
        bool indexed;
    } cases[] = {
        {"a quad through its indices", [] { return Pointer<Spatial>(Mesh(4, 2, {0, 1, 2, 0, 2, 3})); }, MESH, 4, 6, true},
        {"unrolled triangles through their indices",
         [] { return Pointer<Spatial>(Mesh(6, 2, {0, 1, 2, 3, 4, 5})); }, MESH, 6, 6, true},
        {"the list ends before an index past the arrays",
         [] { return Pointer<Spatial>(Mesh(4, 3, {0, 1, 2, 0, 2, 3, 3, 1, 4})); }, MESH, 4, 6, true},
        {"the list ends before a negative index",
         [] { return Pointer<Spatial>(Mesh(4, 2, {0, 1, 2, -1, 2, 3})); }, MESH, 4, 3, true},
        {"more triangles than indices", [] { return Pointer<Spatial>(Mesh(4, 2, {0, 1, 2, 0})); }, MESH, 4, 3, true},
        {"a Bezier mesh shows its tessellation", [] { return Pointer<Spatial>(Surface()); }, MESH, 9, 24, true},
        {"arrays an earlier effect bound", [] { return Pointer<Spatial>(Mesh(4, 2, {0, 1, 2, 0, 2, 3})); }, OWN_ARRAYS,
         40, 6, false},
        {"no index container", [] { return Pointer<Spatial>(Mesh(12, 4)); }, MESH, 12, 12, false},
        {"consecutive: more triangles than the arrays hold", [] { return Pointer<Spatial>(Mesh(6, 10)); }, MESH, 6, 6,
         false},
        {"consecutive: a partial triangle is left out", [] { return Pointer<Spatial>(Mesh(7, 10)); }, MESH, 7, 6, false},
        {"a negative triangle count", [] { return Pointer<Spatial>(Mesh(6, -3, {0, 1, 2})); }, MESH, 6, 0, false},
        {"nothing bound", [] { return Pointer<Spatial>(Mesh(6, 2, {0, 1, 2, 3, 4, 5})); }, MESH, 0, 0, false},
        {"an owner that is no mesh", [] { return Pointer<Spatial>(new Node); }, OWN_ARRAYS, 12, 0, false},
        {"no owner", [] { return Pointer<Spatial>(); }, OWN_ARRAYS, 12, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer<Spatial> owner = c.owner();
        Pointer<EffectModel> effect = new EffectModel;
        if (owner) owner->AttachEffectState(effect.Get());
        // Binding a mesh lets the list use that mesh's indices. Setting a bare count binds no
        // mesh, so 2 triangles over 40 elements become 6 consecutive ones although the owner has
        // indices.
        if (c.bound == MESH)
            EffectState::SetBoundMesh(Shown(owner.Get()), c.elements);
        else
            EffectState::SetBoundElementCount(c.elements);
        const EffectModel::DrawList list = effect->GetDrawList();
        EXPECT_EQ(list.count, c.expected);
        if (c.expected == 0) {
            EXPECT_TRUE(effect->Draw());  // draws nothing, and says so
        } else if (c.indexed) {
            // Pointers are compared, so the list must refer to the mesh's own index array and not
            // to a copy.
            EXPECT_EQ(list.indices, Shown(owner.Get())->GetIndices()->GetData());
        } else {
            EXPECT_EQ(list.indices, nullptr);
        }
        // Without this the count would carry over into the next case or test.
        EffectState::SetBoundElementCount(0);
    }
}

// While the renderer draws a mesh, the chain sees as many elements as the mesh's arrays hold in
// common; afterwards the count is back to what it was.
class CountingRenderer : public Fixture::RecordingRenderer {
public:
    void DrawTriMesh(TriMesh& mesh) override
    {
        // Read inside the draw call, because the mesh binds its count only for as long as the
        // renderer is at work.
        seen.push_back(EffectState::GetBoundElementCount());
        bound.push_back(EffectState::GetBoundMesh());
        RecordingRenderer::DrawTriMesh(mesh);
    }
    // One entry for each draw call, so comparing with a one-element vector also shows that the
    // mesh was drawn once.
    std::vector<std::int32_t> seen;
    std::vector<const TriMesh*> bound;
};

TEST(EffectModelTest, AMeshDrawBindsItsOwnElementCount)
{
    // The arrays differ in length on purpose: 9 vertices, 9 normals, no colours and 6 texture
    // coordinates.
    Pointer<TriMesh> mesh = new TriMesh(9, new SmartVector3fDataContainer(9), new SmartVector3fDataContainer(9),
                                        new SmartColorRGBDataContainer, new SmartVector2fDataContainer(6), 3, nullptr);
    Pointer<CountingRenderer> renderer = new CountingRenderer;
    // Neither 0 nor 6, so a count that is restored can be told from one that is reset or left
    // behind.
    EffectState::SetBoundElementCount(5);
    mesh->Draw(*renderer);
    EXPECT_EQ(renderer->seen, std::vector<std::int32_t>{6});  // the texture set holds only 6; empty colours do not count
    EXPECT_EQ(renderer->bound, std::vector<const TriMesh*>{mesh.Get()});
    EXPECT_EQ(EffectState::GetBoundElementCount(), 5);
    EXPECT_EQ(EffectState::GetBoundMesh(), nullptr);
    EffectState::SetBoundElementCount(0);
}

TEST(EffectModelTest, StreamRecordDumpAndFactories)
{
    Pointer<TriMesh> mesh = Mesh(3, 1);
    Pointer<EffectModel> first = new EffectModel, second = new EffectModel;
    first->SetName("skin");
    mesh->AttachEffectState(first.Get());
    mesh->AttachEffectState(second.Get());
    // The effect is 1, its owner mesh 2, the mesh's vertices 3 and the next effect 4.
    EXPECT_EQ(Fixture::BytesAfterObjectRecord(*first), Bytes().I32(2).I32(4).data);
    // The 8 bytes are the two links checked above, four bytes each; this effect adds no data of
    // its own.
    EXPECT_EQ(first->GetDiskUsed(), first->Object::GetDiskUsed() + 8);

    Stream loaded;
    ASSERT_TRUE(Fixture::LoadBytes(loaded, Fixture::SaveRootsCheckingSizes({mesh})));
    auto* back = As<TriMesh>(loaded.GetObjectAt(0));
    ASSERT_NE(back, nullptr);
    auto* e0 = As<EffectModel>(back->GetEffectStates());
    ASSERT_NE(e0, nullptr);
    EXPECT_STREQ(e0->GetName(), "skin");
    EXPECT_EQ(e0->GetOwner(), back);
    ASSERT_NE(As<EffectModel>(e0->GetNext()), nullptr);
    EXPECT_EQ(e0->GetNext()->GetOwner(), back);
    // Two effects were attached, so the chain has to end here.
    EXPECT_EQ(e0->GetNext()->GetNext(), nullptr);

    std::unique_ptr<StringTree> tree = first->DumpFields(false)->Expand();
    ASSERT_EQ(tree->GetStringCount(), 1);
    EXPECT_EQ(*tree->GetString(0), "WmlEffectModel <skin>");
    ASSERT_EQ(tree->GetChildCount(), 1);
    EXPECT_EQ(*tree->GetChild(0)->GetString(0), "WmlEffectState <skin>");

    const FactoryEntry* entry = FindFactory("WmlEffectModel");
    // Both functions are asserted before create is called, since calling a missing one would end
    // the whole run.
    ASSERT_TRUE(entry && entry->load && entry->create);
    Pointer<Object> made = entry->create();
    ASSERT_NE(As<EffectModel>(made.Get()), nullptr);
    EXPECT_EQ(As<EffectModel>(made.Get())->GetEffectKind(), EffectState::MODEL);
}

}  // namespace
}  // namespace Vesk
