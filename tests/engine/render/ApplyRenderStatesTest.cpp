/*
 * Checks how an array of render states, one entry per state type, is handed to a renderer's
 * setters. Each test builds the array from the defaults, passes it to ApplyRenderStates with a
 * recording renderer, and then reads back the logged calls. The log keeps both the setter's name
 * and the pointer it received, so order, omissions and null arguments can all be told apart. The
 * lock and skip flags live on the renderer and must be set before the states are applied.
 */
#include "engine/render/LightState.h"
#include "engine/render/TextureState.h"
#include "engine/render/ValueStates.h"
#include "tests/engine/core/SceneTestClasses.h"
#include "tests/engine/render/RecordingRenderer.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

using Fixture::RecordingRenderer;

// The defaults of every type, as a geometry holds them after a collapse with nothing pushed.
RenderStateArray Defaults()
{
    RenderStateArray states;
    // Filling each index up to TYPE_QUANTITY means a test that wants a null or foreign entry has
    // to put it there itself.
    for (std::int32_t t = 0; t < RenderState::TYPE_QUANTITY; ++t) states[t] = GetDefaultState(t);
    return states;
}

TEST(ApplyRenderStatesTest, EverySetterInTypeOrder)
{
    // The sequence matters, since it is compared element by element with the recorded calls. A new
    // state type needs its name here at the position of its type index.
    const std::vector<std::string> all = {"alpha",          "dither", "cull",    "fog",          "light",
                                          "material",       "polygon offset", "shade", "texture", "vertex color",
                                          "wireframe",      "z-buffer",       "cgfx"};
    std::vector<std::string> noAlphaNoTexture = all;
    std::erase(noAlphaNoTexture, "alpha");
    std::erase(noAlphaNoTexture, "texture");
    const struct {
        const char* name;
        bool locked, skipAlpha, skipTexture;
        std::vector<std::string> expected;
    } cases[] = {
        {"plain", false, false, false, all},
        {"locked", true, false, false, {}},
        {"skipping alpha and texture", false, true, true, noAlphaNoTexture},
    };
    const RenderStateArray states = Defaults();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer<RecordingRenderer> renderer = new RecordingRenderer;
        renderer->statesLocked = c.locked;
        renderer->skipAlpha = c.skipAlpha;
        renderer->skipTexture = c.skipTexture;
        ApplyRenderStates(*renderer, states);
        EXPECT_EQ(renderer->Names(), c.expected);
        // Names alone would not show a state sent to the wrong setter's slot or replaced by a
        // copy, so each pointer is compared with the shared default of its own type. In the locked
        // case there are no calls and the loop does nothing.
        for (const RecordingRenderer::Call& call : renderer->calls) {
            const RenderState* state = As<RenderState>(call.with);
            EXPECT_TRUE(state && state == GetDefaultState(state->GetStateType())) << call.what;
        }
    }
}

// A state of another class under a type's index reaches its setter as null, never miscast.
TEST(ApplyRenderStatesTest, AnEntryOfAnotherClassGoesAsNull)
{
    RenderStateArray states = Defaults();
    Pointer<Fixture::AlphaKind> foreign = new Fixture::AlphaKind;
    states[RenderState::ALPHA] = foreign.Get();
    states[RenderState::FOG] = nullptr;
    Pointer<RecordingRenderer> renderer = new RecordingRenderer;
    ApplyRenderStates(*renderer, states);
    // A null entry still produces a call, so the count stays at 13 and the positions do not shift:
    // alpha is first and fog is fourth, at index 3.
    ASSERT_EQ(renderer->calls.size(), 13u);
    EXPECT_EQ(renderer->calls[0], (RecordingRenderer::Call{"alpha", nullptr}));
    EXPECT_EQ(renderer->calls[3], (RecordingRenderer::Call{"fog", nullptr}));
}

}  // namespace
}  // namespace Vesk
