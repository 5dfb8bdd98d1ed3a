#include "engine/render/RenderState.h"

#include "engine/core/Node.h"
#include "tests/engine/core/SceneTestClasses.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

using Fixture::AlphaKind;
using Fixture::Leaf;
using Fixture::ZBufferKind;

// Test kinds stand as the defaults of the alpha and z-buffer types; the table's own entries
// (owned by their classes, so still alive) are put back afterwards.
class RenderStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        defaultAlpha = Use<AlphaKind>(m_savedAlpha);
        defaultZ = Use<ZBufferKind>(m_savedZ);
    }
    void TearDown() override
    {
        if (m_savedAlpha) SetDefaultState(m_savedAlpha);
        if (m_savedZ) SetDefaultState(m_savedZ);
    }

    template <class T>
    static RenderState* Use(RenderState*& saved)
    {
        const std::int32_t type = T().GetStateType();
        saved = GetDefaultState(type);
        static RenderState* const mine = (RegisterDefaultState<T>(), GetDefaultState(type));
        SetDefaultState(mine);
        if (saved == mine) saved = nullptr;
        return mine;
    }

    // Every type's effective state under a leaf; the defaults where nothing was pushed.
    void ExpectStates(const Leaf& leaf, RenderState* alpha, RenderState* z)
    {
        for (std::int32_t t = 0; t < RenderState::TYPE_QUANTITY; ++t) {
            RenderState* expected = t == RenderState::ALPHA ? alpha : t == RenderState::ZBUFFER ? z : GetDefaultState(t);
            EXPECT_EQ(leaf.states[t].Get(), expected) << leaf.GetName() << " type " << t;
        }
    }

    RenderState* defaultAlpha = nullptr;
    RenderState* defaultZ = nullptr;

private:
    RenderState* m_savedAlpha = nullptr;
    RenderState* m_savedZ = nullptr;
};

TEST_F(RenderStateTest, RegistrationEntersTheDefaultUnderItsType)
{
    ASSERT_NE(defaultAlpha, nullptr);
    EXPECT_TRUE(defaultAlpha->IsDerivedFrom(AlphaKind::TYPE));
    EXPECT_EQ(defaultAlpha->GetRefCount(), 1);  // owned by the class's own reference alone
    EXPECT_EQ(GetDefaultState(-1), nullptr);
    EXPECT_EQ(GetDefaultState(RenderState::TYPE_QUANTITY), nullptr);
}

// Three levels below the root, with defaults where no node on the path sets a type:
//   root [alpha A1]  - leaf L0
//     middle [z Z2]  - leaf L2
//       inner [alpha A3] - leaf L3
TEST_F(RenderStateTest, PropagationThreeDeepWithDefaults)
{
    Pointer<Node> root = new Node, middle = new Node, inner = new Node;
    Pointer<Leaf> l0 = new Leaf, l2 = new Leaf, l3 = new Leaf;
    l0->SetName("L0");
    l2->SetName("L2");
    l3->SetName("L3");
    Pointer<AlphaKind> a1 = new AlphaKind, a3 = new AlphaKind;
    Pointer<ZBufferKind> z2 = new ZBufferKind;
    root->SetRenderState(a1.Get());
    middle->SetRenderState(z2.Get());
    inner->SetRenderState(a3.Get());
    root->AttachChild(l0.Get());
    root->AttachChild(middle.Get());
    middle->AttachChild(l2.Get());
    middle->AttachChild(inner.Get());
    inner->AttachChild(l3.Get());

    Spatial::PropagateRenderStates(nullptr, *root);
    ExpectStates(*l0, a1.Get(), defaultZ);
    ExpectStates(*l2, a1.Get(), z2.Get());
    ExpectStates(*l3, a3.Get(), z2.Get());  // the inner alpha replaces the outer one whole

    // Started from an inner node, the ancestors' states are pushed first: the same result.
    for (Leaf* l : {l0.Get(), l2.Get(), l3.Get()})
        for (auto& s : l->states) s = nullptr;
    Spatial::PropagateRenderStates(nullptr, *inner);
    ExpectStates(*l3, a3.Get(), z2.Get());
    Spatial::PropagateRenderStates(nullptr, *l2);
    ExpectStates(*l2, a1.Get(), z2.Get());

    // With a stack of the caller's, every row is back to the default alone afterwards.
    RenderStateStack stack;
    RenderState::InitStack(stack);
    Spatial::PropagateRenderStates(&stack, *root);
    for (std::int32_t t = 0; t < RenderState::TYPE_QUANTITY; ++t) {
        EXPECT_EQ(stack.tops[t], 0);
        EXPECT_EQ(stack.rows[t][0], GetDefaultState(t));
    }

    // Nothing set anywhere: every leaf holds the defaults.
    Pointer<Node> bare = new Node;
    Pointer<Leaf> plain = new Leaf;
    bare->AttachChild(plain.Get());
    Spatial::PropagateRenderStates(nullptr, *bare);
    ExpectStates(*plain, defaultAlpha, defaultZ);
}

TEST_F(RenderStateTest, AFullRowDropsFurtherPushes)
{
    RenderStateStack stack;
    RenderState::InitStack(stack);
    std::vector<Pointer<ZBufferKind>> states;
    for (int i = 0; i < 128; ++i) {
        states.emplace_back(new ZBufferKind);
        RenderState::PushStack(stack, states.back().Get());
    }
    EXPECT_EQ(stack.tops[RenderState::ZBUFFER], 127);
    RenderStateArray collapsed;
    RenderState::CollapseStack(stack, collapsed);
    EXPECT_EQ(collapsed[RenderState::ZBUFFER].Get(), states[126].Get());  // the 128th was dropped

    // A pop takes the innermost entry of the row, whatever state it is given.
    RenderState::PopStack(stack, states[0].Get());
    EXPECT_EQ(stack.tops[RenderState::ZBUFFER], 126);
    EXPECT_EQ(stack.rows[RenderState::ZBUFFER][127], nullptr);
    for (int i = 0; i < 130; ++i) RenderState::PopStack(stack, states[0].Get());
    EXPECT_EQ(stack.tops[RenderState::ZBUFFER], 0);  // never below the default
    EXPECT_EQ(stack.rows[RenderState::ZBUFFER][0], defaultZ);
}

// A default whose combining rule merges the row into a new state, as the light and texture kinds do.
class MergingAlpha : public AlphaKind {
public:
    RenderState* Combine(std::int32_t top, RenderState* const*) override
    {
        auto* merged = new AlphaKind;
        merged->SetName(std::to_string(top).c_str());
        return merged;
    }
};

TEST_F(RenderStateTest, CollapseAsksTheDefaultToCombine)
{
    Pointer<MergingAlpha> merging = new MergingAlpha;
    RenderState* previous = SetDefaultState(merging.Get());
    RenderStateStack stack;
    RenderState::InitStack(stack);
    Pointer<AlphaKind> a = new AlphaKind, b = new AlphaKind;
    RenderState::PushStack(stack, a.Get());
    RenderState::PushStack(stack, b.Get());
    RenderStateArray collapsed;
    RenderState::CollapseStack(stack, collapsed);
    ASSERT_NE(collapsed[RenderState::ALPHA], nullptr);
    EXPECT_STREQ(collapsed[RenderState::ALPHA]->GetName(), "2");
    EXPECT_EQ(collapsed[RenderState::ALPHA]->GetRefCount(), 1);  // the array is its only owner
    EXPECT_EQ(collapsed[RenderState::ZBUFFER].Get(), defaultZ);  // nothing pushed: the default
    SetDefaultState(previous);
}

}  // namespace
}  // namespace Vesk
