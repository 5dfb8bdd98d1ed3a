// The capabilities decided from a driver's strings and limits, with the strings stood in for.

#include "engine/render/GLExtensions.h"
#include "engine/render/VidoZADOruzovuv.h"

#include <gtest/gtest.h>

#include <optional>

namespace Vesk {
namespace {

// The case table fills this by position and every member is an int, so a swapped pair would still
// compile. Keep the member order, Read and the table's columns in step. Most members are 0 or 1,
// but units is a count and the two program members hold version numbers.
struct Flags {
    int multitexture, units, separateSpecular, borderClamp, envAdd, envCombine, dot3, dot3Bump, stencil,
        blendColor, pixelProgram, vertexProgram;
    bool operator==(const Flags&) const = default;
};

Flags Read(const Renderer& r)
{
    return {r.multitexture, r.textureUnitCount, r.separateSpecular, r.borderClamp,  r.envAdd,
            r.envCombine,   r.dot3,             r.dot3Bump,         r.stencil,      r.blendColor,
            r.pixelProgramVersion, r.vertexProgramVersion};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Flags.
// Without it a failure would print raw bytes instead of named values.
void PrintTo(const Flags& f, std::ostream* os)
{
    *os << "multitexture " << f.multitexture << ", units " << f.units << ", separate specular "
        << f.separateSpecular << ", border clamp " << f.borderClamp << ", env add " << f.envAdd
        << ", env combine " << f.envCombine << ", dot3 " << f.dot3 << ", dot3 bump " << f.dot3Bump
        << ", stencil " << f.stencil << ", blend colour " << f.blendColor << ", pixel program "
        << f.pixelProgram << ", vertex program " << f.vertexProgram;
}

// The two numbers in the facts are the texture unit limit and the stencil size. A limit of 8 is
// cut to 4 units, and without multitexture the count is 1 even when the limit is 4. A feature can
// come from the version or from its extension: "1.2" alone gives separate specular, and on 1.1 the
// extension does.
TEST(OpenGLCapabilities, FromTheDriversStringsAndLimits)
{
    const GLDriverFacts gl13{"1.3.0", "", 2, 8};
    struct Case {
        const char* name;
        GLDriverFacts facts;
        Flags expected;
        std::optional<GLDriverFacts> before = {};  // a query on another driver first
    };
    //                                                     mt  u  sep bor add cmb d3 d3b st bc  fp vp
    const Case cases[] = {
        {"1.3 with a vendor text and no extensions", {"1.3.0 Vendor 7", "", 8, 8},
         {1, 4, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}},
        {"1.1 with multitexture and dot3 only", {"1.1.0", "GL_ARB_multitexture GL_EXT_texture_env_dot3", 2, 8},
         {1, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"dot3 of an earlier driver kept without combine", {"1.1.0", "GL_ARB_multitexture", 2, 8},
         {1, 2, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0}, gl13},
        {"a longer name listed first hides the exact one",
         {"1.1.0", "GL_ARB_multitexture_plus GL_ARB_multitexture", 4, 0}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"1.2 as two numbers", {"1.2", "GL_ARB_texture_border_clamp GL_ARB_texture_env_add", 4, 0},
         {0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"one unit gives no dot3 bump", {"1.3", "", 1, 0}, {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
        {"blend colour needs a stencil buffer", {"1.1", "GL_EXT_blend_color", 0, 0},
         {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"blend colour with a stencil buffer", {"1.1", "GL_EXT_blend_color", 0, 1},
         {0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0}},
        {"the extensions of a newer version listed", {"1.1", "GL_EXT_separate_specular_color GL_ARB_texture_env_combine "
                                                             "GL_EXT_texture_env_dot3 GL_ARB_texture_env_add", 0, 0},
         {0, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0}},
        {"programs", {"1.1", "GL_ARB_fragment_program GL_ARB_vertex_program", 0, 0},
         {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 10, 9}},
        {"no strings at all", {nullptr, nullptr, 4, 8}, {0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh renderer for each case keeps flags from carrying over. The exception is a case
        // with an earlier driver, which is queried on this same object first.
        Pointer<OpenGLRenderer> renderer = new VidoZADOruzovuv;
        if (c.before) renderer->QueryCapabilities(*c.before);
        // The query returns the vertex program version, 9 when the extension is listed and 0
        // otherwise.
        EXPECT_EQ(renderer->QueryCapabilities(c.facts), c.expected.vertexProgram);
        EXPECT_EQ(Read(*renderer), c.expected);
    }
}

TEST(OpenGLCapabilities, ExtensionAndVersionTests)
{
    // Names match whole, between spaces or the ends of the list, so "GL_A" is not found in
    // "GL_AB". An empty or null name, or a null list, counts as not found.
    EXPECT_TRUE(ListHasExtension("GL_A GL_B", "GL_B"));
    EXPECT_TRUE(ListHasExtension("GL_A GL_B ", "GL_A"));
    EXPECT_FALSE(ListHasExtension("GL_AB", "GL_A"));
    EXPECT_FALSE(ListHasExtension("GL_A", ""));
    EXPECT_FALSE(ListHasExtension("GL_A", nullptr));
    EXPECT_FALSE(ListHasExtension(nullptr, "GL_A"));

    struct Case {
        const char* version;
        int major, minor, release;
        bool atLeast;
    };
    // The parts compare as numbers, not text, so 1.10 is above 1.3. A missing release counts as 0,
    // which makes "1.2" reach 1.2.0 but not 1.2.1, and text after the numbers is ignored. A string
    // that does not start with a number fails against 1.0.0, while an empty one still meets 0.0.0.
    const Case cases[] = {
        {"1.2", 1, 2, 0, true},          {"1.2", 1, 2, 1, false},
        {"1.10.0", 1, 3, 0, true},       {"2.0", 1, 3, 0, true},
        {"1.2.9", 1, 3, 0, false},       {"4.5 (Compatibility Profile) Mesa 22.3.6", 4, 5, 0, true},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", 4, 5, 1, false},
        {"OpenGL ES 3.2", 1, 0, 0, false}, {"", 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(VersionAtLeast(c.version, c.major, c.minor, c.release), c.atLeast);
    }
    // Null fails even against 0.0.0, unlike the empty string above.
    EXPECT_FALSE(VersionAtLeast(nullptr, 0, 0, 0));
}

TEST(OpenGLCapabilities, NoneBeforeTheQuery)
{
    Pointer<VidoZADOruzovuv> renderer = new VidoZADOruzovuv;
    EXPECT_EQ(renderer->GetWidth(), 320);
    EXPECT_EQ(renderer->GetHeight(), 200);
    EXPECT_EQ(renderer->GetArea(), 320 * 200);
    // Before a query even the unit count is 0, whereas each queried case above reports at least
    // one unit.
    EXPECT_EQ(Read(*renderer), (Flags{}));
    EXPECT_TRUE(renderer->IsDerivedFrom(OpenGLRenderer::TYPE));
    // The run-time type name carries a prefix that the C++ class name lacks, so the two must not
    // be taken as interchangeable.
    EXPECT_STREQ(renderer->GetType().GetName(), "WmlVidoZADOruzovuv");
}

}  // namespace
}  // namespace Vesk
