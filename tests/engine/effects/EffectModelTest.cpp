#include "engine/core/FactoryMap.h"
#include "engine/core/Node.h"
#include "engine/core/StringTree.h"
#include "engine/effects/EffectModel.h"
#include "tests/engine/core/ByteWriter.h"
#include "tests/engine/core/SceneTestClasses.h"
#include "tests/engine/core/StreamChecks.h"
#include "tests/engine/render/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vesk {
namespace {

using Fixture::Bytes;

Pointer<TriMesh> Mesh(std::int32_t vertices, std::int32_t triangles)
{
    return new TriMesh(vertices, new SmartVector3fDataContainer(vertices), nullptr, nullptr, nullptr, triangles,
                       nullptr);
}

// The elements drawn: three per triangle, never more than the bound arrays hold in whole triangles.
TEST(EffectModelTest, DrawCountIsClampedToTheBoundElements)
{
    const struct {
        const char* name;
        std::function<Pointer<Spatial>()> owner;
        std::int32_t bound;
        std::int32_t expected;
    } cases[] = {
        {"four triangles", [] { return Pointer<Spatial>(Mesh(12, 4)); }, 12, 12},
        {"more triangles than the arrays hold", [] { return Pointer<Spatial>(Mesh(6, 10)); }, 6, 6},
        {"a partial triangle is left out", [] { return Pointer<Spatial>(Mesh(7, 10)); }, 7, 6},
        {"an earlier effect bound more", [] { return Pointer<Spatial>(Mesh(6, 2)); }, 40, 6},
        {"a negative triangle count", [] { return Pointer<Spatial>(Mesh(6, -3)); }, 6, 0},
        {"nothing bound", [] { return Pointer<Spatial>(Mesh(6, 2)); }, 0, 0},
        {"an owner that is no mesh", [] { return Pointer<Spatial>(new Node); }, 12, 0},
        {"no owner", [] { return Pointer<Spatial>(); }, 12, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer<Spatial> owner = c.owner();
        Pointer<EffectModel> effect = new EffectModel;
        if (owner) owner->AttachEffectState(effect.Get());
        EffectState::SetBoundElementCount(c.bound);
        EXPECT_EQ(effect->GetDrawCount(), c.expected);
        if (c.expected == 0) {
            EXPECT_TRUE(effect->Draw());  // draws nothing, and says so
        }
        EffectState::SetBoundElementCount(0);
    }
}

// While the renderer draws a mesh, the chain sees as many elements as the mesh's arrays hold in
// common; afterwards the count is back to what it was.
class CountingRenderer : public Fixture::RecordingRenderer {
public:
    void DrawTriMesh(TriMesh& mesh) override
    {
        seen.push_back(EffectState::GetBoundElementCount());
        RecordingRenderer::DrawTriMesh(mesh);
    }
    std::vector<std::int32_t> seen;
};

TEST(EffectModelTest, AMeshDrawBindsItsOwnElementCount)
{
    Pointer<TriMesh> mesh = new TriMesh(9, new SmartVector3fDataContainer(9), new SmartVector3fDataContainer(9),
                                        new SmartColorRGBDataContainer, new SmartVector2fDataContainer(6), 3, nullptr);
    Pointer<CountingRenderer> renderer = new CountingRenderer;
    EffectState::SetBoundElementCount(5);
    mesh->Draw(*renderer);
    EXPECT_EQ(renderer->seen, std::vector<std::int32_t>{6});  // the texture set holds only 6; empty colours do not count
    EXPECT_EQ(EffectState::GetBoundElementCount(), 5);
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
    EXPECT_EQ(e0->GetNext()->GetNext(), nullptr);

    std::unique_ptr<StringTree> tree = first->DumpFields(false)->Expand();
    ASSERT_EQ(tree->GetStringCount(), 1);
    EXPECT_EQ(*tree->GetString(0), "WmlEffectModel <skin>");
    ASSERT_EQ(tree->GetChildCount(), 1);
    EXPECT_EQ(*tree->GetChild(0)->GetString(0), "WmlEffectState <skin>");

    const FactoryEntry* entry = FindFactory("WmlEffectModel");
    ASSERT_TRUE(entry && entry->load && entry->create);
    Pointer<Object> made = entry->create();
    ASSERT_NE(As<EffectModel>(made.Get()), nullptr);
    EXPECT_EQ(As<EffectModel>(made.Get())->GetEffectKind(), EffectState::MODEL);
}

}  // namespace
}  // namespace Vesk
