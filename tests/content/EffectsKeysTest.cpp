// The scene effects' float animation as the document shows it. None of the members keyed there is
// an angle kept in radians (the billboards' spin and the spikes' twist are degrees already), so
// the document's keys hold the members' own values, as a float controller of any key type but
// the angle's gives them.
#include "binding/FloatDudaController.h"
#include "engine/core/Stream.h"
#include "kit/core/FloatParamC.h"
#include "kit/core/KeyTrackC.h"
#include "tests/binding/BindingFixtures.h"
#include "tools/scene/ScenePart.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Vesk::FloatDudaController;

// Every float controller under `root`, depth first.
void CollectFloats(const Vesk::Object& root, std::vector<const FloatDudaController*>& found)
{
    if (auto* floats = dynamic_cast<const FloatDudaController*>(&root))
        found.push_back(floats);
    root.VisitOwned([&](const Vesk::Object* owned) {
        if (owned)
            CollectFloats(*owned, found);
    });
}

TEST(EffectsScene, FloatKeysInTheDocumentAreTheMembersValues)
{
    // The show's tempo: 120 beats a minute, timing values 4 and 4.
    Vesk::Fixture::ContextInForce scope(120.0, 4, 4);
    const show::Scene* scene = show::FindScene("effects.vesk");
    ASSERT_NE(scene, nullptr);
    Vesk::Pointer<Vesk::Node> world = show::BuildScene(*scene);
    Vesk::Stream stream;
    ASSERT_TRUE(stream.Insert(world.Get()));
    ASSERT_EQ(stream.InitDudaStates(&scope.context), 0);
    std::vector<const FloatDudaController*> floats;
    CollectFloats(*world, floats);

    // Each controller's first and last key as the document holds them, and what they key.
    const struct {
        const char* controller;
        float first, last;
    } cases[] = {
        {"Ball 0 x", -2.0f, 0.5f},     {"Ball 2 y", 1.5f, -0.3f},     {"Flare fade", 1.0f, 0.1f},
        {"Relief rise", 0.1f, 3.0f},   {"Curves grow", 0.05f, 1.0f},  {"Morph walk", 0.0f, 4.0f},
        {"Billboard spin", 0.0f, 180.0f}, {"Spike twist", 0.0f, 90.0f},
    };
    for (const auto& c : cases) {
        const FloatDudaController* found = nullptr;
        for (const FloatDudaController* f : floats)
            if (f->GetName() && std::string(f->GetName()) == c.controller)
                found = f;
        ASSERT_NE(found, nullptr) << c.controller;
        const KeyTrackC* track = found->GetDudaParam() ? found->GetDudaParam()->get_track() : nullptr;
        ASSERT_NE(track, nullptr) << c.controller;
        ASSERT_GE(track->get_key_count(), 2) << c.controller;
        EXPECT_FLOAT_EQ(track->get_key(0)->get_value()[0], c.first) << c.controller;
        EXPECT_FLOAT_EQ(track->get_key(track->get_key_count() - 1)->get_value()[0], c.last) << c.controller;
    }
}

} // namespace
