/*
 * Checks render states made of plain values from two sides: the text of their field dump, and the
 * address and size that a parameter id resolves to. Both tests run over tables. The dump table
 * builds a fresh state for each row and compares its lines as optional strings, so a missing line
 * can be expected like any other. The parameter table instead points into states created before
 * it, which have to stay alive while the loop runs.
 */
#include "engine/core/StringTree.h"
#include "engine/render/ValueStates.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace Vesk {
namespace {

// Collects only the strings at the root of the expanded dump; those of child trees, such as the
// base part, are left out.
std::vector<std::optional<std::string>> Lines(RenderState& state)
{
    std::unique_ptr<StringTree> tree = state.DumpFields(false)->Expand();
    std::vector<std::optional<std::string>> lines;
    for (int i = 0; i < tree->GetStringCount(); ++i) {
        const std::string* line = tree->GetString(i);
        // The explicit optional gives both arms of the conditional a common type, which a string
        // and nullopt lack. A null line becomes an empty entry and is not dereferenced.
        lines.push_back(line ? std::optional<std::string>(*line) : std::nullopt);
    }
    return lines;
}

struct DumpCase {
    // Called once per row inside the loop, so a row can set fields first and then hand the state
    // over as its base type.
    std::function<Pointer<RenderState>()> make;
    std::vector<std::optional<std::string>> lines;
};

TEST(ValueStatesTest, DumpsOneLinePerFieldAndNoneForAnUnknownValue)
{
    // The first line expected is the type name, with the object's name in angle brackets if it has
    // one. Apart from the CullState row, the values are those of a newly made state, so a changed
    // default fails here too.
    const DumpCase cases[] = {
        {[] { return Pointer<RenderState>(new AlphaState); },
         {"WmlAlphaState", "blend = false", "src blend = SRC_ALPHA", "dst blend = ONE_MINUS_SRC_ALPHA", "test = false",
          "test func = ALWAYS", "test ref = 0.000000"}},
        {[] {
             auto* s = new CullState;
             s->SetName("back");
             // No name belongs to the value 5, so its line is null yet keeps its place: the dump
             // still has four entries, the last one empty.
             s->cullFace = 5;
             return Pointer<RenderState>(s);
         },
         {"WmlCullState <back>", "enabled = true", "front face = CCW", std::nullopt}},
        {[] { return Pointer<RenderState>(new FogState); },
         {"WmlFogState", "enabled = false", "start = 0.000000", "end = 1.000000", "density = 1.000000",
          "color = (r: 0.000000, g: 0.000000, b: 0.000000)", "density func = LINEAR", "apply func = VERTEX"}},
        {[] { return Pointer<RenderState>(new MaterialState); },
         {"WmlMaterialState", "emissive = (r: 0.000000, g: 0.000000, b: 0.000000)",
          "ambient = (r: 0.200000, g: 0.200000, b: 0.200000)", "diffuse = (r: 0.800000, g: 0.800000, b: 0.800000)",
          "specular = (r: 0.000000, g: 0.000000, b: 0.000000)", "shininess = 1.000000", "alpha = 1.000000"}},
        {[] { return Pointer<RenderState>(new PolygonOffsetState); },
         {"WmlPolygonOffsetState", "fill enabled = false", "line enabled = false", "point enabled = false",
          "scale = -1.000000", "bias = -2.000000"}},
        {[] { return Pointer<RenderState>(new ShadeState); }, {"WmlShadeState", "mode = SMOOTH"}},
        {[] { return Pointer<RenderState>(new VertexColorState); },
         {"WmlVertexColorState", "source = IGNORE", "lighting = DIFFUSE"}},
        {[] { return Pointer<RenderState>(new DitherState); }, {"WmlDitherState", "enabled = false"}},
        {[] { return Pointer<RenderState>(new WireframeState); }, {"WmlWireframeState", "enabled = false"}},
        {[] { return Pointer<RenderState>(new ZBufferState); },
         {"WmlZBufferState", "enabled = false", "write = false", "compare func = ALWAYS"}},
    };
    for (const DumpCase& c : cases) {
        Pointer<RenderState> state = c.make();
        SCOPED_TRACE(state->GetType().GetName());
        EXPECT_EQ(Lines(*state), c.lines);
        // Passing true and leaving out Expand keeps the base part as a single collapsed child,
        // which Lines does not look at.
        std::unique_ptr<StringTree> tree = state->DumpFields(true);
        ASSERT_EQ(tree->GetChildCount(), 1);
        // A reverse search from position 0 can match only at the very start, so 0 means the prefix
        // is there, whatever text follows it.
        EXPECT_EQ(tree->GetChild(0)->GetString(0)->rfind("WmlRenderState", 0), 0u);  // the base part, collapsed
    }
}

// Each id reaches the member it names, at that member's size; the material's ids run out of
// field order.
TEST(ValueStatesTest, ParameterIdsReachTheirMembers)
{
    Pointer<MaterialState> material = new MaterialState;
    Pointer<AlphaState> alpha = new AlphaState;
    Pointer<ZBufferState> z = new ZBufferState;
    Pointer<FogState> fog = new FogState;
    Pointer<PolygonOffsetState> offset = new PolygonOffsetState;
    Pointer<VertexColorState> vertex = new VertexColorState;
    Pointer<CullState> cull = new CullState;
    // For the material, id 1074 is the diffuse colour and 1077 the emissive one, although the dump
    // starts with emissive. A lookup that took ids as positions in field order would fail these
    // rows.
    const struct {
        Object* state;
        std::int32_t id;
        const void* member;
        // In bytes: 12 for a colour of three floats, 4 for a single float or a choice such as a
        // compare function, 1 for a flag.
        std::uint32_t size;
    } cases[] = {
        {material.Get(), 1074, &material->diffuse, 12},     {material.Get(), 1075, &material->ambient, 12},
        {material.Get(), 1076, &material->specular, 12},    {material.Get(), 1077, &material->emissive, 12},
        {material.Get(), 1078, &material->shininess, 4},    {material.Get(), 1079, &material->alpha, 4},
        {alpha.Get(), 1174, &alpha->blendEnabled, 1},       {alpha.Get(), 1178, &alpha->test, 4},
        {alpha.Get(), 1179, &alpha->reference, 4},          {z.Get(), 1625, &z->writable, 1},
        {z.Get(), 1626, &z->compare, 4},                    {fog.Get(), 1378, &fog->color, 12},
        {fog.Get(), 1380, &fog->applyFunction, 4},          {offset.Get(), 1426, &offset->pointEnabled, 1},
        {offset.Get(), 1428, &offset->bias, 4},             {vertex.Get(), 1525, &vertex->lighting, 4},
        {cull.Get(), 1276, &cull->cullFace, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const ParamSlot slot = c.state->FindParam(c.id);
        // The address tells apart members of equal size, such as the four material colours, which
        // the size check alone would let pass if swapped.
        EXPECT_EQ(slot.address, c.member);
        EXPECT_EQ(slot.size, c.size);
    }
    *material->FindParam<ColorRGB>(1077) = {1, 0, 0};
    EXPECT_EQ(material->emissive, ColorRGB(1, 0, 0));
    // The diffuse colour still has its default, so the write through id 1077 did not land there.
    EXPECT_EQ(material->diffuse, ColorRGB(0.8f, 0.8f, 0.8f));
}

}  // namespace
}  // namespace Vesk
