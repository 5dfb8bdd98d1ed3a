// A CgFX state of the tests' provider on a mesh drawn by the OpenGL renderer: the mesh's effect
// states draw once per pass, and the semantics carry the matrices of that draw.

#include "engine/render/CgFXState.h"
#include "tests/engine/core/ImageFakes.h"
#include "tests/engine/gl/render/GLScene.h"
#include "tests/engine/render/FakeCgFX.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vesk {
namespace {

using Fixture::FakeCgFXEffect;

// An effect state that notes its draws in the fake effect's log.
class LoggingEffect : public EffectState {
public:
    inline static constinit const TypeRecord TYPE{"LoggingEffect", &EffectState::TYPE};
    const TypeRecord& GetType() const override { return TYPE; }
    explicit LoggingEffect(std::vector<std::string>& log) : m_log(log) {}
    std::int32_t GetEffectKind() const override { return 0; }
    bool Draw() override
    {
        m_log.push_back("draw");
        return true;
    }

private:
    std::vector<std::string>& m_log;
};

struct CgFXScene : Fixture::Scene {
    CgFXScene()
    {
        provider = new Fixture::FakeCgFXImportable;
        provider->effect.AddMatrix(0, "World");
        files.Add("glow.fx", provider);
        host.SetForFileLoading(&files, nullptr);
        state->SetFlag(1);
        state->SetName("glow.fx");
        state->InitDudaState(&host);
        root->SetRenderState(state.Get());
        mesh = &Add(Fixture::Quad(1.0f, {1, 1, 1}), {0.5f, 0, -2});
        mesh->AttachEffectState(new LoggingEffect(provider->effect.log));
    }
    FakeCgFXEffect& Effect() { return provider->effect; }

    Fixture::FakeFiles files;
    DudaRenderContext host;
    Fixture::FakeCgFXImportable* provider;
    Pointer<CgFXState> state = new CgFXState;
    TriMesh* mesh;
};

TEST(OpenGLCgFX, TheMeshsEffectStatesDrawOncePerPassBetweenBeginAndEnd)
{
    struct Case {
        std::int32_t passes;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {3, {"Begin", "Pass 0", "draw", "Pass 1", "draw", "Pass 2", "draw", "End"}},
        {0, {"Begin", "End"}},
        {-2, {"Begin", "End"}},  // a negative count draws nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passes);
        CgFXScene scene;
        ASSERT_TRUE(scene.frame);
        scene.Effect().passes = c.passes;
        scene.Draw();
        EXPECT_EQ(scene.Effect().log, c.log);
        EXPECT_EQ(scene.renderer->currentCgFX, scene.state.Get());
    }
}

TEST(OpenGLCgFX, TheWorldSemanticCarriesTheMeshsDrawingMatrix)
{
    CgFXScene scene;
    ASSERT_TRUE(scene.frame);
    scene.Draw();
    ASSERT_FALSE(scene.Effect().sent.empty());
    float world[16];
    std::memcpy(world, scene.Effect().sent.back().bytes.data(), 64);
    const float expected[16] = {1, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1, -2, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(world[i], expected[i]) << i;

    // Without its flag the state has no effect: the states draw once, as without it.
    scene.Effect().log.clear();
    scene.state->SetFlag(0);
    scene.Draw();
    EXPECT_EQ(scene.Effect().log, std::vector<std::string>{"draw"});
    EXPECT_EQ(scene.renderer->currentCgFX, nullptr);
}

}  // namespace
}  // namespace Vesk
