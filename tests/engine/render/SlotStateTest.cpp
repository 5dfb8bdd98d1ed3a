/*
 * Checks the two render states that hold other objects in numbered slots, one for lights and one
 * for textures. The tests keep their own Pointer to the objects they attach, so a reference count
 * of 1 afterwards shows that the state has let go. Later tests check that a time update, a name
 * search and a field dump travel from the state to what it holds. A small controller that counts
 * its calls makes the time update visible.
 */
#include "engine/core/Controller.h"
#include "engine/core/StringTree.h"
#include "engine/render/LightState.h"
#include "engine/render/TextureState.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

TEST(SlotStateTest, LightsAttachOnceIntoTheLowestEmptySlot)
{
    Pointer<LightState> state = new LightState;
    std::vector<Pointer<Light>> lights;
    // One light more than there are slots, so the last attach below meets a full state.
    for (int i = 0; i < 9; ++i) lights.emplace_back(new PointLight);
    EXPECT_EQ(state->AttachLight(nullptr), LightState::NO_SLOT);
    EXPECT_EQ(state->AttachLight(lights[0].Get()), 0);
    EXPECT_EQ(state->AttachLight(lights[1].Get()), 1);
    EXPECT_EQ(state->AttachLight(lights[0].Get()), LightState::NO_SLOT);  // held already: nothing changes
    EXPECT_EQ(state->GetQuantity(), 2);

    EXPECT_EQ(state->DetachLight(lights[0].Get()), 0);
    EXPECT_EQ(state->DetachLight(lights[0].Get()), LightState::NO_SLOT);
    EXPECT_EQ(lights[0]->GetRefCount(), 1);
    // Slot 0 was freed above while slot 1 is still taken, so light 2 fills the gap and lights 3 to
    // 8 go on into slots 2 to 7.
    for (int i = 2; i < 9; ++i) EXPECT_EQ(state->AttachLight(lights[i].Get()), i == 2 ? 0 : i - 1);
    // Light 0 was detached earlier, so this refusal comes from lack of room and not from the rule
    // against duplicates.
    EXPECT_EQ(state->AttachLight(lights[0].Get()), LightState::NO_SLOT);  // all eight full

    Pointer<Light> removed = state->RemoveLight(1);
    EXPECT_EQ(removed, lights[1]);
    EXPECT_EQ(state->GetLight(1), nullptr);
    EXPECT_EQ(state->RemoveLight(8), nullptr);
    EXPECT_EQ(state->GetLight(-1), nullptr);
    state->RemoveAll();
    EXPECT_EQ(state->GetQuantity(), 0);
}

TEST(SlotStateTest, TextureSlotsOutsideTheUnitsAreIgnored)
{
    Pointer<TextureState> state = new TextureState;
    Pointer<Texture> texture = new Texture;
    state->SetTexture(4, texture.Get());
    state->SetTexture(-1, texture.Get());
    EXPECT_EQ(state->GetQuantity(), 0);
    // A filled slot gives the two removals with a bad index something they could wrongly disturb.
    state->SetTexture(1, texture.Get());
    EXPECT_EQ(state->RemoveTexture(4), nullptr);
    EXPECT_EQ(state->RemoveTexture(-1), nullptr);
    EXPECT_EQ(state->GetTexture(1), texture.Get());
    EXPECT_EQ(state->RemoveTexture(1), texture);
    EXPECT_EQ(state->GetTexture(1), nullptr);
    EXPECT_EQ(texture->GetRefCount(), 1);
}

// Counts the updates it is given.
class Counter : public Controller {
public:
    inline static constinit const TypeRecord TYPE{"TestCounter", &Controller::TYPE};
    const TypeRecord& GetType() const override { return TYPE; }
    bool Update(float) override { return ++updates > 0; }
    int updates = 0;
};

TEST(SlotStateTest, TimeReachesTheHeldLightsAndTextures)
{
    Pointer<LightState> lights = new LightState;
    Pointer<Light> light = new PointLight;
    // The raw pointer is kept for reading the count later, while the light it is attached to is
    // still alive.
    auto* lightCounter = new Counter;
    light->AttachController(lightCounter);
    lights->AttachLight(light.Get());
    // A second counter on the state itself shows that its own controllers still run when the
    // update is passed on.
    auto* ownCounter = new Counter;
    lights->AttachController(ownCounter);
    lights->UpdateTime(1.0f);
    EXPECT_EQ(ownCounter->updates, 1);
    EXPECT_EQ(lightCounter->updates, 1);

    Pointer<TextureState> textures = new TextureState;
    Pointer<Texture> texture = new Texture;
    auto* textureCounter = new Counter;
    texture->AttachController(textureCounter);
    textures->SetTexture(2, texture.Get());
    textures->UpdateTime(1.0f);
    EXPECT_EQ(textureCounter->updates, 1);
}

TEST(SlotStateTest, NamesAndDumpsReachTheHeldObjects)
{
    Pointer<LightState> state = new LightState;
    state->SetName("rig");
    Pointer<Light> key = new SpotLight, fill = new PointLight;
    key->SetName("key");
    // Both lights share a name on purpose: a single search must return the first in slot order,
    // while the full search must return both.
    fill->SetName("key");
    state->AttachLight(key.Get());
    state->AttachLight(fill.Get());
    EXPECT_EQ(state->GetObjectByName("rig"), state.Get());
    EXPECT_EQ(state->GetObjectByName("key"), key.Get());
    std::vector<Object*> found;
    state->GetAllObjectsByName("key", found);
    EXPECT_EQ(found, (std::vector<Object*>{key.Get(), fill.Get()}));

    state->DetachLight(key.Get());
    std::unique_ptr<StringTree> tree = state->DumpFields(false)->Expand();
    ASSERT_EQ(tree->GetStringCount(), 1);
    EXPECT_EQ(*tree->GetString(0), "WmlLightState <rig>");
    ASSERT_EQ(tree->GetChildCount(), 2);  // the base part, then the one light left
    EXPECT_EQ(*tree->GetChild(0)->GetString(0), "WmlRenderState <rig>");
    // The names are equal, so the type is what proves that the light in slot 1 is left and that
    // the empty slot 0 adds no child.
    EXPECT_EQ(*tree->GetChild(1)->GetString(0), "WmlPointLight <key>");
}

}  // namespace
}  // namespace Vesk
