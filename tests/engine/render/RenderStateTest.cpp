// Propagation and collapse along the path from the root to a geometry, and the stack beneath.

#include "engine/core/Node.h"
#include "engine/render/CgFXState.h"
#include "engine/render/LightState.h"
#include "engine/render/TextureState.h"
#include "engine/render/ValueStates.h"
#include "tests/engine/core/SceneTestClasses.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>

namespace Vesk {
namespace {

using Fixture::Leaf;

TEST(RenderStateTest, EveryTypeHasItsDefault)
{
    const TypeRecord* classes[] = {&AlphaState::TYPE,         &DitherState::TYPE,      &CullState::TYPE,
                                   &FogState::TYPE,           &LightState::TYPE,       &MaterialState::TYPE,
                                   &PolygonOffsetState::TYPE, &ShadeState::TYPE,       &TextureState::TYPE,
                                   &VertexColorState::TYPE,   &WireframeState::TYPE,   &ZBufferState::TYPE,
                                   &CgFXState::TYPE};
    for (std::int32_t t = 0; t < RenderState::TYPE_QUANTITY; ++t) {
        RenderState* d = GetDefaultState(t);
        ASSERT_NE(d, nullptr) << t;
        EXPECT_EQ(&d->GetType(), classes[t]);
        EXPECT_EQ(d->GetStateType(), t);
        EXPECT_EQ(d->GetRefCount(), 1);  // its class's own reference alone
    }
    EXPECT_FALSE(static_cast<CgFXState*>(GetDefaultState(RenderState::CGFX))->GetEffect());  // flag clear
    EXPECT_EQ(GetDefaultState(-1), nullptr);
    EXPECT_EQ(GetDefaultState(RenderState::TYPE_QUANTITY), nullptr);
}

// A small scene: the leaf whose collapsed states are checked, the node an unstacked propagation
// starts from, and what the leaf must hold. Types not named hold their defaults.
struct Scene {
    Pointer<Node> root;
    Leaf* leaf = nullptr;
    Spatial* start = nullptr;
    std::map<std::int32_t, RenderState*> states;  // by identity
    std::array<Texture*, 4> units = {};             // the merged texture state
    std::array<Light*, 8> lights = {};              // the merged light state
};

// root -> chain[0] -> chain[1] ... -> leaf, one node per entry, carrying that entry's states.
Scene Chain(const std::vector<std::vector<RenderState*>>& levels)
{
    Scene scene;
    scene.root = new Node;
    Node* at = scene.root.Get();
    for (const auto& level : levels) {
        auto* node = new Node;
        for (RenderState* s : level) node->SetRenderState(s);
        at->AttachChild(node);
        at = node;
    }
    scene.leaf = new Leaf;
    at->AttachChild(scene.leaf);
    scene.start = at;
    return scene;
}

TextureState* Textures(std::map<std::int32_t, Texture*> units)
{
    auto* s = new TextureState;
    for (auto [i, t] : units) s->SetTexture(i, t);
    return s;
}

LightState* Lights(const std::vector<Light*>& lights)
{
    auto* s = new LightState;
    for (Light* l : lights) s->AttachLight(l);
    return s;
}

// Objects the scenes share; they outlive every scene.
struct Pool {
    Pointer<Texture> t0 = new Texture, t1 = new Texture, t2 = new Texture;
    std::vector<Pointer<Light>> lights;
    Pool()
    {
        for (int i = 0; i < 9; ++i) lights.emplace_back(new PointLight);
    }
    Light* L(int i) { return lights[static_cast<std::size_t>(i)].Get(); }
};

void ExpectCollapsed(const Scene& scene)
{
    const RenderStateArray& got = scene.leaf->states;
    for (std::int32_t t = 0; t < RenderState::TYPE_QUANTITY; ++t) {
        if (t == RenderState::TEXTURE || t == RenderState::LIGHT) continue;
        auto it = scene.states.find(t);
        EXPECT_EQ(got[t].Get(), it == scene.states.end() ? GetDefaultState(t) : it->second) << "type " << t;
    }
    auto* textures = As<TextureState>(got[RenderState::TEXTURE].Get());
    auto* lights = As<LightState>(got[RenderState::LIGHT].Get());
    ASSERT_TRUE(textures && lights);
    // Nothing pushed: the default itself; else merged anew and owned by the leaf's array alone.
    for (RenderState* merged : {static_cast<RenderState*>(textures), static_cast<RenderState*>(lights)})
        if (merged != GetDefaultState(merged->GetStateType())) {
            EXPECT_EQ(merged->GetRefCount(), 1);
        }
    for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(textures->GetTexture(i), scene.units[i]) << "unit " << i;
    for (std::int32_t i = 0; i < 8; ++i) EXPECT_EQ(lights->GetLight(i), scene.lights[i]) << "light " << i;
}

TEST(RenderStateTest, PropagationAndCollapse)
{
    Pool pool;
    Pointer<AlphaState> outerAlpha = new AlphaState, innerAlpha = new AlphaState;
    outerAlpha->blendEnabled = 1;  // the inner state leaves blending off, and wins whole
    Pointer<ZBufferState> z = new ZBufferState;
    std::vector<Pointer<ZBufferState>> zs;
    std::vector<std::vector<RenderState*>> deep;
    for (int i = 0; i < 128; ++i) {
        zs.emplace_back(new ZBufferState);
        deep.push_back({zs.back().Get()});
    }

    const std::pair<const char*, std::function<Scene()>> scenes[] = {
        {"no states anywhere", [] { return Chain({{}, {}}); }},
        {"nested alpha states",
         [&] {
             Scene s = Chain({{outerAlpha.Get()}, {z.Get()}, {innerAlpha.Get()}});
             s.states = {{RenderState::ALPHA, innerAlpha.Get()}, {RenderState::ZBUFFER, z.Get()}};
             return s;
         }},
        {"a sibling keeps the outer alpha",
         [&] {
             Scene s = Chain({{outerAlpha.Get()}});
             auto* sibling = new Node;
             sibling->SetRenderState(innerAlpha.Get());
             s.root->AttachChild(sibling);
             s.states = {{RenderState::ALPHA, outerAlpha.Get()}};
             return s;
         }},
        {"texture units merged",
         [&] {
             Scene s = Chain({{Textures({{0, pool.t0.Get()}, {2, pool.t2.Get()}})}, {Textures({{1, pool.t1.Get()}})}});
             s.units = {pool.t0.Get(), pool.t1.Get(), pool.t2.Get(), nullptr};
             return s;
         }},
        {"the inner texture wins its unit",
         [&] {
             Scene s = Chain({{Textures({{0, pool.t0.Get()}})}, {Textures({{0, pool.t1.Get()}})}});
             s.units = {pool.t1.Get()};
             return s;
         }},
        {"the same light twice",
         [&] {
             Scene s = Chain({{Lights({pool.L(0), pool.L(1)})}, {Lights({pool.L(2), pool.L(0)})}});
             s.lights = {pool.L(0), pool.L(1), pool.L(2)};
             return s;
         }},
        {"nine lights",
         [&] {
             Scene s = Chain({{Lights({pool.L(0), pool.L(1), pool.L(2), pool.L(3), pool.L(4)})},
                              {Lights({pool.L(5), pool.L(6), pool.L(7), pool.L(8)})}});
             s.lights = {pool.L(0), pool.L(1), pool.L(2), pool.L(3), pool.L(4), pool.L(5), pool.L(6), pool.L(7)};
             return s;
         }},
        {"128 nested states",
         [&] {
             Scene s = Chain(deep);
             s.states = {{RenderState::ZBUFFER, zs[126].Get()}};  // the 128th push is dropped
             return s;
         }},
    };

    for (const auto& [name, build] : scenes) {
        SCOPED_TRACE(name);
        Scene scene = build();

        // From the root with the caller's stack: every row is back to the default alone afterwards.
        auto stack = std::make_unique<RenderStateStack>();
        RenderState::InitStack(*stack);
        Spatial::PropagateRenderStates(stack.get(), *scene.root);
        ExpectCollapsed(scene);
        for (std::int32_t t = 0; t < RenderState::TYPE_QUANTITY; ++t) {
            EXPECT_EQ(stack->tops[t], 0) << "type " << t;
            EXPECT_EQ(stack->rows[t][0], GetDefaultState(t));
        }

        // From the leaf's parent without a stack: the ancestors are pushed first, the same result.
        for (auto& s : scene.leaf->states) s = nullptr;
        Spatial::PropagateRenderStates(nullptr, *scene.start);
        ExpectCollapsed(scene);
    }
}

// A collapse refills the merged state that its geometry alone holds with the row's new content;
// one that something else holds too keeps what it had, and the geometry gets a new one.
TEST(RenderStateTest, ACollapseRefillsOnlyAMergedStateNothingElseHolds)
{
    Pool pool;
    const struct {
        const char* name;
        std::int32_t type;
        std::function<RenderState*(int)> make;  // three contents
        std::function<std::vector<Object*>(const RenderState*)> slots;
    } kinds[] = {
        {"lights", RenderState::LIGHT,
         [&](int k) {
             const std::vector<std::vector<Light*>> sets = {{pool.L(0), pool.L(1)}, {pool.L(2), pool.L(3), pool.L(4)}, {pool.L(5)}};
             return Lights(sets[static_cast<std::size_t>(k)]);
         },
         [](const RenderState* s) {
             std::vector<Object*> held;
             for (std::int32_t i = 0; i < LightState::SLOT_QUANTITY; ++i) held.push_back(As<LightState>(s)->GetLight(i));
             return held;
         }},
        {"textures", RenderState::TEXTURE,
         [&](int k) {
             const std::vector<std::map<std::int32_t, Texture*>> sets = {
                 {{0, pool.t0.Get()}, {2, pool.t2.Get()}},
                 {{0, pool.t1.Get()}, {1, pool.t2.Get()}, {2, pool.t0.Get()}},
                 {{1, pool.t1.Get()}}};
             return Textures(sets[static_cast<std::size_t>(k)]);
         },
         [](const RenderState* s) {
             std::vector<Object*> held;
             for (std::int32_t i = 0; i < TextureState::SLOT_QUANTITY; ++i)
                 held.push_back(As<TextureState>(s)->GetTexture(i));
             return held;
         }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        Pointer<RenderState> states[3] = {kind.make(0), kind.make(1), kind.make(2)};
        Scene scene = Chain({{states[0].Get()}});
        const auto collapse = [&](int k) {
            scene.start->SetRenderState(states[k].Get());
            Spatial::PropagateRenderStates(nullptr, *scene.root);
            return scene.leaf->states[kind.type];
        };
        const Pointer<RenderState> merged = collapse(0);
        ASSERT_NE(merged.Get(), states[0].Get());
        EXPECT_EQ(kind.slots(merged.Get()), kind.slots(states[0].Get()));

        // Held here too: the next collapse makes a new one and leaves this one alone.
        Pointer<RenderState> next = collapse(1);
        EXPECT_NE(next.Get(), merged.Get());
        EXPECT_EQ(kind.slots(merged.Get()), kind.slots(states[0].Get()));
        EXPECT_EQ(kind.slots(next.Get()), kind.slots(states[1].Get()));

        // Held by the leaf alone: refilled in place, nothing left of the fuller old content.
        RenderState* const alone = next.Get();
        next = nullptr;
        EXPECT_EQ(collapse(2).Get(), alone);
        EXPECT_EQ(kind.slots(alone), kind.slots(states[2].Get()));
    }
}

TEST(RenderStateTest, APopTakesTheInnermostEntryWhateverItIsGiven)
{
    auto stack = std::make_unique<RenderStateStack>();
    RenderState::InitStack(*stack);
    Pointer<ZBufferState> a = new ZBufferState, b = new ZBufferState;
    RenderState::PushStack(*stack, a.Get());
    RenderState::PushStack(*stack, b.Get());
    RenderState::PopStack(*stack, a.Get());
    EXPECT_EQ(stack->tops[RenderState::ZBUFFER], 1);
    EXPECT_EQ(stack->rows[RenderState::ZBUFFER][1], a.Get());
    EXPECT_EQ(stack->rows[RenderState::ZBUFFER][2], nullptr);
    for (int i = 0; i < 3; ++i) RenderState::PopStack(*stack, a.Get());
    EXPECT_EQ(stack->tops[RenderState::ZBUFFER], 0);  // never below the default
    EXPECT_EQ(stack->rows[RenderState::ZBUFFER][0], GetDefaultState(RenderState::ZBUFFER));
}

}  // namespace
}  // namespace Vesk
