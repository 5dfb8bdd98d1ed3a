// The Render group: its parameters' labels and clamping, the evaluated OpenGL constants, the exact
// order of its OpenGL calls, and its chunks.
#include "kit/core/IntParamC.h"
#include "plugins/effects2d/RenderStateGroup.h"
#include "tests/plugins/effects2d/Effects2DSupport.h"
#include "tests/plugins/effects2d/GlRecorder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>

using namespace effects2d_test;

namespace {

// Lets unique_ptr end its ownership with release() where it would otherwise use delete.
struct Release
{
    void operator()(PluginObjectC* p) const { p->release(); }
};
using Group = std::unique_ptr<RenderStateGroup, Release>;

Group Make()
{
    return Group(RenderStateGroup::Create(nullptr, 0));
}

void SetInt(RenderStateGroup& g, int32_t id, int value)
{
    // The cast is unchecked, so the id must belong to an integer parameter.
    static_cast<IntParamC*>(g.get_param(id))->set_val(0, value);
}

// Runs Evaluate and then Apply under a recorder of its own, so the result holds the lines of this
// one pass and indexes into it start at the first call.
std::vector<std::string> Applied(RenderStateGroup& g)
{
    GlRecorder gl;
    g.Evaluate(0);
    g.Apply();
    // The returned copy is made before the recorder's destructor empties the list behind calls().
    return gl.calls();
}

} // namespace

TEST(RenderStateGroupTest, IsNamedRenderWith48ParametersById)
{
    Group g = Make();
    EXPECT_STREQ(g->get_name(), "Render");
    // A wrong count ends the test here, before the loop dereferences parameters that might not
    // exist.
    ASSERT_EQ(g->get_param_count(), 48);
    for (int32_t id = 0; id < 48; ++id)
        EXPECT_EQ(g->get_param(id)->get_id(), id);
    // The ids just past either end give null, so a caller can probe an id without checking its
    // range first.
    EXPECT_EQ(g->get_param(48), nullptr);
    EXPECT_EQ(g->get_param(-1), nullptr);
    EXPECT_STREQ(g->get_param(RenderStateGroup::CULLING)->get_name(), "Culling");
    EXPECT_STREQ(g->get_param(RenderStateGroup::LS_PATTERN)->get_name(), "LS Pattern");
}

TEST(RenderStateGroupTest, DefaultsClearOnlyTheDepthBuffer)
{
    Group g = Make();
    GlRecorder gl;
    g->Evaluate(0);
    g->ClearBuffers();
    // 0x100 is the depth bit. glClear uses the clear values current at the time, so ClearDepth has
    // to come before it.
    EXPECT_EQ(gl.calls(), (std::vector<std::string>{"ClearDepth(1)", "Clear(0x100)"}));
}

TEST(RenderStateGroupTest, NoBufferChosenStillCallsClear)
{
    Group g = Make();
    // Depth clearing is on by default, so it has to be switched off here to leave just the other
    // two buffers.
    SetInt(*g, RenderStateGroup::CLEAR_DEPTH_BUFFER, 0);
    SetInt(*g, RenderStateGroup::CLEAR_COLOR_BUFFER, 1);
    SetInt(*g, RenderStateGroup::CLEAR_STENCIL_BUFFER, 1);
    GlRecorder gl;
    g->Evaluate(0);
    g->ClearBuffers();
    // 0x4400 is the colour bit 0x4000 joined with the stencil bit 0x400. Each chosen buffer sets
    // its clear value first, and a single Clear then covers them both.
    EXPECT_EQ(gl.calls(), (std::vector<std::string>{"ClearColor(0,0,0,1)", "ClearStencil(0)", "Clear(0x4400)"}));
    SetInt(*g, RenderStateGroup::CLEAR_COLOR_BUFFER, 0);
    SetInt(*g, RenderStateGroup::CLEAR_STENCIL_BUFFER, 0);
    // Drops the lines of the first pass while the recorder stays installed, so the next comparison
    // sees the second pass alone.
    gl.clear();
    g->Evaluate(0);
    g->ClearBuffers();
    EXPECT_EQ(gl.calls(), (std::vector<std::string>{"Clear(0x0)"}));
}

TEST(RenderStateGroupTest, DefaultsApplyTheirStateInOrderAndLeaveNAAlone)
{
    Group g = Make();
    // The whole sequence of 20 calls is compared, so a moved, added or missing call fails. Later
    // tests index into this order: BlendFunc is at 4, CullFace at 11 and the Enable after it at
    // 12. AlphaFunc, StencilOp, LogicOp, PolygonMode and Hint do not appear, because a default
    // group leaves them out.
    const std::vector<std::string> expected = {
        "ColorMask(1,1,1,1)",
        "Disable(" + Hex(GL_SCISSOR_TEST) + ")",
        "ShadeModel(" + Hex(GL_SMOOTH) + ")",
        "Disable(" + Hex(GL_BLEND) + ")",
        "BlendFunc(" + Hex(GL_SRC_ALPHA) + "," + Hex(GL_ONE_MINUS_SRC_ALPHA) + ")",
        "Enable(" + Hex(GL_DEPTH_TEST) + ")",
        "DepthFunc(" + Hex(GL_LEQUAL) + ")",
        "DepthMask(1)",
        "Disable(" + Hex(GL_STENCIL_TEST) + ")",
        "StencilFunc(" + Hex(GL_ALWAYS) + ",0,0xFFFFFFFF)",
        "Disable(" + Hex(GL_COLOR_LOGIC_OP) + ")",
        "CullFace(" + Hex(GL_FRONT) + ")",
        "Enable(" + Hex(GL_CULL_FACE) + ")",
        "PolygonOffset(1,1)",
        "LineWidth(1)",
        "PointSize(1)",
        "LineStipple(1,0x0)",
        "Enable(" + Hex(GL_NORMALIZE) + ")",
        "LightModelfv(" + Hex(GL_LIGHT_MODEL_AMBIENT) + ",0.2,0.2,0.2,1)",
        "Disable(" + Hex(GL_LIGHTING) + ")",
    };
    EXPECT_EQ(Applied(*g), expected);
}

TEST(RenderStateGroupTest, EvaluateMapsLabelsToOpenGLConstants)
{
    using G = RenderStateGroup;
    // Each row sets one parameter to a list index and names, through a pointer to member, the
    // State field that must hold the matching OpenGL constant. The two blend lists differ: index 2
    // is GL_DST_COLOR for the source but GL_SRC_COLOR for the destination, and
    // GL_ONE_MINUS_DST_ALPHA is 8 in one and 7 in the other. An N/A of -1 passes through
    // unchanged.
    struct Case
    {
        int32_t id;
        int value;
        int32_t G::State::*field;
        int32_t expected;
    } cases[] = {
        {G::DEPTH_FUNCTION, 0, &G::State::depth_function, GL_NEVER},
        {G::DEPTH_FUNCTION, 7, &G::State::depth_function, GL_ALWAYS},
        {G::ALPHA_FUNCTION, -1, &G::State::alpha_function, -1},
        {G::STENCIL_SFAIL, 0, &G::State::stencil_fail, GL_ZERO},
        {G::STENCIL_DPFAIL, 1, &G::State::stencil_depth_fail, GL_KEEP},
        {G::STENCIL_DPPASS, 5, &G::State::stencil_depth_pass, GL_INVERT},
        {G::SRC_BLEND, 2, &G::State::src_factor, GL_DST_COLOR},
        {G::SRC_BLEND, 4, &G::State::src_factor, GL_SRC_ALPHA_SATURATE},
        {G::SRC_BLEND, 8, &G::State::src_factor, GL_ONE_MINUS_DST_ALPHA},
        {G::DST_BLEND, 2, &G::State::dst_factor, GL_SRC_COLOR},
        {G::DST_BLEND, 7, &G::State::dst_factor, GL_ONE_MINUS_DST_ALPHA},
        {G::LOGIC_OP_MODE, 0, &G::State::logic_op_mode, GL_CLEAR},
        {G::LOGIC_OP_MODE, 6, &G::State::logic_op_mode, GL_XOR},
        {G::LOGIC_OP_MODE, 15, &G::State::logic_op_mode, GL_SET},
        {G::RED_MASK, 0, &G::State::red_mask, 1},   // labelled "GL_TRUE"
        {G::DEPTH_MASK, 1, &G::State::depth_mask, 0}, // labelled "GL_FALSE"
        {G::ALPHA_MASK, -1, &G::State::alpha_mask, -1},
        {G::STENCIL_MASK, -1, &G::State::stencil_mask, -1},
    };
    for (const Case& c : cases) {
        // A new group for each row keeps the value set by one row out of the next.
        Group g = Make();
        SetInt(*g, c.id, c.value);
        g->Evaluate(0);
        EXPECT_EQ(g->GetState().*c.field, c.expected) << g->get_param(c.id)->get_name() << " " << c.value;
    }
}

TEST(RenderStateGroupTest, ListLabelsMatchTheirValues)
{
    Group g = Make();
    auto* culling = static_cast<IntParamC*>(g->get_param(RenderStateGroup::CULLING));
    EXPECT_STREQ(culling->find_label_text(-1), "N/A");
    EXPECT_STREQ(culling->find_label_text(1), "GL_BACK");
    auto* src = static_cast<IntParamC*>(g->get_param(RenderStateGroup::SRC_BLEND));
    EXPECT_STREQ(src->find_label_text(5), "GL_SRC_ALPHA");
    EXPECT_STREQ(src->find_label_text(8), "GL_ONE_MINUS_DST_ALPHA");
    auto* mask = static_cast<IntParamC*>(g->get_param(RenderStateGroup::GREEN_MASK));
    EXPECT_STREQ(mask->find_label_text(0), "GL_TRUE");
    auto* clear = static_cast<IntParamC*>(g->get_param(RenderStateGroup::CLEAR_DEPTH_BUFFER));
    EXPECT_STREQ(clear->find_label_text(1), "On");
    // The On/Off list has no N/A entry, unlike the culling list above, so looking up -1 gives null
    // and not a text.
    EXPECT_EQ(clear->find_label_text(-1), nullptr);
}

TEST(RenderStateGroupTest, DestinationAlphaFactorsBlendAsOne)
{
    Group g = Make();
    SetInt(*g, RenderStateGroup::SRC_BLEND, 5); // GL_SRC_ALPHA
    SetInt(*g, RenderStateGroup::DST_BLEND, 6); // GL_DST_ALPHA
    const auto calls = Applied(*g);
    // Index 4 is BlendFunc's place in the default order, and it holds because no call before it is
    // dropped here. The destination factor goes out as GL_ONE although index 6 is labelled
    // GL_DST_ALPHA.
    EXPECT_EQ(calls[4], "BlendFunc(" + Hex(GL_SRC_ALPHA) + "," + Hex(GL_ONE) + ")");
    // The State read after Apply carries GL_ONE as well, so the substitution is visible outside
    // the recorded call.
    EXPECT_EQ(g->GetState().dst_factor, GL_ONE);
}

TEST(RenderStateGroupTest, CullingValuesCullTheOppositeOfTheirLabels)
{
    // Value 1 carries the label "GL_BACK", yet the call expected for it is CullFace(GL_FRONT);
    // value 0 gives GL_BACK. Code that reads the label to learn which faces vanish would get it
    // backwards.
    for (auto [value, face] : {std::pair{1, GL_FRONT}, std::pair{0, GL_BACK}}) {
        Group g = Make();
        SetInt(*g, RenderStateGroup::CULLING, value);
        const auto calls = Applied(*g);
        EXPECT_EQ(calls[11], "CullFace(" + Hex(face) + ")");
        EXPECT_EQ(calls[12], "Enable(" + Hex(GL_CULL_FACE) + ")");
    }
}

TEST(RenderStateGroupTest, AnyNAValueOfASetLeavesTheWholeCallOut)
{
    using G = RenderStateGroup;
    // Each row sets one parameter to -1 and names the call that must then be absent. Calls with
    // several arguments depend on all of them: an N/A red mask alone removes ColorMask, and either
    // blend factor alone removes BlendFunc.
    struct Case
    {
        int32_t id;
        const char* call;
    } cases[] = {
        {G::RED_MASK, "ColorMask"}, {G::SRC_BLEND, "BlendFunc"},     {G::DST_BLEND, "BlendFunc"},
        {G::DEPTH_FUNCTION, "DepthFunc"}, {G::DEPTH_MASK, "DepthMask"}, {G::STENCIL_FUNCTION, "StencilFunc"},
        {G::CULLING, "CullFace"},
    };
    for (const Case& c : cases) {
        Group g = Make();
        SetInt(*g, c.id, -1);
        int n = 0;
        // The temporary vector returned by Applied lives until the loop ends, so the references
        // into it stay valid.
        for (const std::string& call : Applied(*g))
            n += call.rfind(c.call, 0) == 0;
        EXPECT_EQ(n, 0) << g->get_param(c.id)->get_name();
    }
    // The stencil operations go out only when all three are set.
    Group g = Make();
    SetInt(*g, G::STENCIL_SFAIL, 1);
    SetInt(*g, G::STENCIL_DPFAIL, 1);
    // 20 is the length of the default sequence, so two operations out of three have added nothing.
    EXPECT_EQ(Applied(*g).size(), 20u);
    SetInt(*g, G::STENCIL_DPPASS, 2);
    const auto calls = Applied(*g);
    // StencilOp lands between StencilFunc at index 9 and the logic op switch, which moves from 10
    // to 11. Operation 1 is GL_KEEP and 2 is GL_REPLACE.
    EXPECT_EQ(calls[10], "StencilOp(" + Hex(GL_KEEP) + "," + Hex(GL_KEEP) + "," + Hex(GL_REPLACE) + ")");
}

TEST(RenderStateGroupTest, StippleRangesClampAndPatternKeepsItsLow16Bits)
{
    Group g = Make();
    auto* factor = static_cast<IntParamC*>(g->get_param(RenderStateGroup::LS_FACTOR));
    auto* pattern = static_cast<IntParamC*>(g->get_param(RenderStateGroup::LS_PATTERN));
    // The start value of -5 is neither expected result, so a get_val that wrote nothing would be
    // noticed.
    int v = -5;
    pattern->get_val(0, v);
    EXPECT_EQ(v, 0); // created with -1
    // 0 lies below the factor's range and is stored as 1; the 300 set further down comes out of
    // Evaluate as 255.
    factor->set_val(0, 0);
    factor->get_val(0, v);
    EXPECT_EQ(v, 1);
    factor->set_val(0, 300);
    // 0xF0F0 is 61680, more than a signed 16-bit number can hold, so the comparison below also
    // shows that the pattern does not turn negative on its way into the State.
    pattern->set_val(0, 0xF0F0);
    g->Evaluate(0);
    EXPECT_EQ(g->GetState().stipple_factor, 255);
    EXPECT_EQ(g->GetState().stipple_pattern, 0xF0F0);
}

TEST(RenderStateGroupTest, ChunksRoundTripAndAreMatchedByIdNotPosition)
{
    Group saved = Make();
    // The name travels with the saved group too, so it is changed from "Render" to tell a loaded
    // name from the default one.
    saved->set_name("Mine");
    SetInt(*saved, RenderStateGroup::LIGHTING, 1);
    SetInt(*saved, RenderStateGroup::LS_FACTOR, 7);
    Group loaded = Make();
    // Any result up to and including IO_END is accepted; a larger one ends the test before the
    // values are compared.
    ASSERT_LE(Load(*loaded, Saved(*saved)), IO_END);
    // Evaluate carries the loaded parameter values into the State that the next checks read.
    loaded->Evaluate(0);
    EXPECT_STREQ(loaded->get_name(), "Mine");
    EXPECT_EQ(loaded->GetState().lighting, 1);
    EXPECT_EQ(loaded->GetState().stipple_factor, 7);

    // "Culling" (0x9043) before "CullFace" (0x9018), and a chunk of another version skipped.
    Group source = Make();
    // Both values differ from what a default group holds, so the target shows for each chunk
    // whether it was read.
    SetInt(*source, RenderStateGroup::CULLING, 0);
    SetInt(*source, RenderStateGroup::CULL_FACE, 0);
    Group target = Make();
    const auto document = Document([&](ChunkWriterC& w) {
        w.begin_chunk(0x9043, 2);
        source->get_param(RenderStateGroup::CULLING)->save(&w);
        w.end_chunk();
        // This chunk is written as version 1 where the one before it has version 2, and it is the
        // one the load passes over.
        w.begin_chunk(0x9018, 1);
        source->get_param(RenderStateGroup::CULL_FACE)->save(&w);
        w.end_chunk();
    });
    ASSERT_LE(Load(*target, document), IO_END);
    target->Evaluate(0);
    // The 0 comes from the Culling chunk, read although it stands first. The 1 below is the
    // target's own default, since the 0 saved in the version 1 chunk was not taken.
    EXPECT_EQ(target->GetState().culled_face, 0);
    EXPECT_EQ(target->GetState().cull_face, 1);
}
