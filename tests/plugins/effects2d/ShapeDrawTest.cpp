// The primitives RotoSphere and RotoBox issue, through the recording OpenGL table.
#include "plugins/effects2d/RotoBoxEffect.h"
#include "plugins/effects2d/RotoSphereEffect.h"
#include "tests/plugins/effects2d/GlRecorder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

using namespace effects2d_test;

namespace {

const std::string kBegin = "Begin(";

// The vertex counts of each primitive, in order, and the primitive kinds.
struct Primitives
{
    // Holds the complete Begin lines, such as "Begin(0x8)". Entry i belongs with entry i of the
    // vertex counts, and Split appends to both together.
    std::vector<std::string> kinds;
    std::vector<int> vertices;
};

Primitives Split(const std::vector<std::string>& calls)
{
    Primitives p;
    for (const std::string& c : calls) {
        if (c.rfind(kBegin, 0) == 0) {
            p.kinds.push_back(c);
            p.vertices.push_back(0);
        } else if (c.rfind("Vertex", 0) == 0) {
            // Adds to the primitive begun last, so a Begin must come before the first vertex. The
            // prefix takes in Vertex2f, Vertex3f and Vertex3d alike.
            ++p.vertices.back();
        }
    }
    return p;
}

std::string BeginOf(GLenum mode)
{
    return kBegin + Hex(mode) + ")";
}

} // namespace

TEST(ShapeDrawTest, SpherePrimitiveCounts)
{
    // The expected counts follow from the grid. Fill at 8 x 8 makes 8 strips, each with 2 x (8 +
    // 1) = 18 vertices, 144 in all. Lines make 7 primitives of 8 vertices and 8 of 9, which is 15
    // primitives and 128 vertices. Points make one primitive with 2 + 6 x 8 = 50. Where the
    // primitive count is 0, the kind and the first and last counts are not compared.
    struct Case
    {
        SphereStyle style;
        int slices, stacks;
        GLenum first;
        int primitives, first_vertices, last_vertices, total;
    } cases[] = {
        {SphereStyle::Fill, 8, 8, GL_QUAD_STRIP, 8, 18, 18, 144},
        {SphereStyle::Lines, 8, 8, GL_LINE_LOOP, 15, 8, 9, 7 * 8 + 8 * 9},
        {SphereStyle::Points, 8, 8, GL_POINTS, 1, 2 + 6 * 8, 2 + 6 * 8, 50},
        {SphereStyle::Points, 8, 2, GL_POINTS, 1, 2, 2, 2},
        {SphereStyle::Fill, 8, 0, 0, 0, 0, 0, 0},
        {SphereStyle::Lines, 8, 0, 0, 0, 0, 0, 0}, // no NaN points: nothing at all
        // The ends of int32: no count overflows or runs for ever.
        {SphereStyle::Points, 8, INT32_MIN, GL_POINTS, 1, 2, 2, 2},
        {SphereStyle::Points, 0, INT32_MAX, GL_POINTS, 1, 2, 2, 2},
        {SphereStyle::Points, INT32_MIN, 8, GL_POINTS, 1, 2, 2, 2},
        {SphereStyle::Fill, INT32_MIN, 3, GL_QUAD_STRIP, 3, 0, 0, 0},
        {SphereStyle::Lines, 8, INT32_MIN, 0, 0, 0, 0, 0},
        // Past the limit of calls nothing is drawn.
        {SphereStyle::Fill, INT32_MAX, 8, 0, 0, 0, 0, 0},
        {SphereStyle::Fill, 8, INT32_MAX, 0, 0, 0, 0, 0},
        {SphereStyle::Fill, INT32_MAX, INT32_MAX, 0, 0, 0, 0, 0},
        {SphereStyle::Lines, INT32_MAX, INT32_MAX, 0, 0, 0, 0, 0},
        {SphereStyle::Lines, 1, INT32_MAX, 0, 0, 0, 0, 0},
        {SphereStyle::Points, INT32_MAX, INT32_MAX, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so each row starts with an empty list.
        GlRecorder gl;
        DrawSphere(c.style, 1.0, c.slices, c.stacks);
        const Primitives p = Split(gl.calls());
        SCOPED_TRACE(std::to_string(int(c.style)) + ": " + std::to_string(c.slices) + " x " + std::to_string(c.stacks));
        ASSERT_EQ(int(p.kinds.size()), c.primitives);
        int total = 0;
        for (int v : p.vertices)
            total += v;
        EXPECT_EQ(total, c.total);
        // printf writes a NaN with the letters "nan", so searching the text finds one in any
        // argument of any call, rows that begin no primitive included.
        for (const std::string& call : gl.calls())
            EXPECT_EQ(call.find("nan"), std::string::npos) << call;
        // With no primitives the vectors are empty, and front() or back() on them would be
        // undefined.
        if (c.primitives == 0)
            continue;
        EXPECT_EQ(p.kinds.front(), BeginOf(c.first));
        EXPECT_EQ(p.vertices.front(), c.first_vertices);
        EXPECT_EQ(p.vertices.back(), c.last_vertices);
    }
}

namespace {

// Primitives and vertices issued, counted without recording them.
struct SphereCounter
{
    // Static because the lambdas in the table capture nothing and cannot reach a particular
    // counter. Just one counter should therefore be in use at a time.
    static inline double calls = 0;
    SphereCounter()
    {
        calls = 0;
        // The copy of the current table has to come before the replacements, which it would
        // otherwise overwrite. Entries not replaced below keep what Gl2D() supplied.
        api = Gl2D();
        // Begin and each vertex add one; End, normals and texture coordinates add nothing. This is
        // the sum that SphereCalls has to predict.
        api.Begin = [](GLenum) { ++calls; };
        api.End = [] {};
        api.Normal3f = [](GLfloat, GLfloat, GLfloat) {};
        api.TexCoord2f = [](GLfloat, GLfloat) {};
        api.Vertex3f = [](GLfloat, GLfloat, GLfloat) { ++calls; };
        api.Vertex3d = [](GLdouble, GLdouble, GLdouble) { ++calls; };
        // The installed table is this object's own member, so the counter must outlive the
        // drawing. The destructor uninstalls it before the member goes away.
        SetGl2D(&api);
    }
    ~SphereCounter() { SetGl2D(nullptr); }
    Gl2DApi api;
};

} // namespace

// The limit counts what the draw would issue: every count within it draws as it always did, and
// one call more draws nothing.
TEST(ShapeDrawTest, SphereCallsAreCountedAsIssuedUpToTheLimit)
{
    for (SphereStyle style : {SphereStyle::Fill, SphereStyle::Lines, SphereStyle::Points})
        for (int32_t slices : {-3, -1, 0, 1, 7})
            for (int32_t stacks : {-2, 0, 1, 2, 3, 9}) {
                // A new counter for each combination sets the shared total back to 0. The zero and
                // negative sizes check that the prediction agrees with the drawing on degenerate
                // spheres too.
                SphereCounter counter;
                DrawSphere(style, 1.0, slices, stacks);
                EXPECT_EQ(counter.calls, SphereCalls(style, slices, stacks))
                    << int(style) << ": " << slices << " x " << stacks;
            }
    // Strips without vertices cost one call each.
    const int32_t limit = int32_t(MAX_SPHERE_CALLS);
    // With -1 slices a Fill strip has no vertices, so the number of calls equals the number of
    // stacks. Exactly the limit is still drawn in full, while one stack more gives 0 and not a
    // sphere cut short.
    for (const auto& [stacks, drawn] : {std::pair{limit, MAX_SPHERE_CALLS}, std::pair{limit + 1, 0.0}}) {
        SphereCounter counter;
        DrawSphere(SphereStyle::Fill, 1.0, -1, stacks);
        EXPECT_EQ(counter.calls, drawn) << stacks;
    }
}

TEST(ShapeDrawTest, SphereFillTextureRunsFromTheTopPoleAroundFromPlusY)
{
    GlRecorder gl;
    DrawSphere(SphereStyle::Fill, 2.0, 8, 8);
    const auto& calls = gl.calls();
    // Begin, then normal, texcoord, vertex of the upper point and of the lower one.
    ASSERT_GE(calls.size(), 7u);
    // Index 0 is Begin, and each point then takes three lines, which puts the texture coordinates
    // at 2, 5 and 8. One stack down lowers t by 1/8 to 0.875, and one slice on raises s by 1/8 to
    // 0.125.
    EXPECT_EQ(calls[2], "TexCoord2f(0,1)");
    // The text is compared exactly, so the sign of the negative zero counts. The pole lies at z =
    // 2, the radius passed in.
    EXPECT_EQ(calls[3], "Vertex3f(-0,0,2)");
    EXPECT_EQ(calls[5], "TexCoord2f(0,0.875)");
    EXPECT_EQ(calls[8], "TexCoord2f(0.125,1)");
    // The last strip ends at the bottom pole with t = 0.
    int last_begin = 0;
    for (int i = 0; i < int(calls.size()); ++i)
        if (calls[i].rfind(kBegin, 0) == 0)
            last_begin = i;
    // From the last Begin, +5 is the texture coordinate of the first lower point, one full stack
    // below the last upper one: t = 1 - 8/8 = 0.
    EXPECT_EQ(calls[last_begin + 5], "TexCoord2f(0,0)");
}

TEST(ShapeDrawTest, BoxFacesAreWoundCounterClockwiseFromOutside)
{
    GlRecorder gl;
    DrawBox(2.0f);
    const Primitives p = Split(gl.calls());
    ASSERT_EQ(p.kinds, std::vector<std::string>{BeginOf(GL_QUADS)});
    EXPECT_EQ(p.vertices.front(), 24);
    // Parse normals and vertices back and check each face.
    std::vector<std::array<float, 3>> normals, vertices;
    std::vector<std::array<float, 2>> tex;
    for (const std::string& c : gl.calls()) {
        std::array<float, 3> v{};
        // sscanf returns how many numbers it converted, and a different call name stops it at once
        // with none. Each line therefore enters at most one branch, and Begin and End enter none.
        if (std::sscanf(c.c_str(), "Normal3f(%f,%f,%f)", &v[0], &v[1], &v[2]) == 3)
            normals.push_back(v);
        else if (std::sscanf(c.c_str(), "Vertex3f(%f,%f,%f)", &v[0], &v[1], &v[2]) == 3)
            vertices.push_back(v);
        else if (std::sscanf(c.c_str(), "TexCoord2f(%f,%f)", &v[0], &v[1]) == 2)
            tex.push_back({v[0], v[1]});
    }
    // There is one normal for each face but four vertices and four texture coordinates, so face f
    // owns normal f and the entries 4 * f to 4 * f + 3. The three size checks keep the indexing
    // below in bounds.
    ASSERT_EQ(normals.size(), 6u);
    ASSERT_EQ(vertices.size(), 24u);
    ASSERT_EQ(tex.size(), 24u);
    const float expected_normals[6][3] = {{0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {-1, 0, 0}};
    for (int f = 0; f < 6; ++f) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(normals[f][k], expected_normals[f][k]) << f;
        const auto& a = vertices[4 * f];
        const auto& b = vertices[4 * f + 1];
        const auto& c = vertices[4 * f + 2];
        const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const float cross[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        const float along = cross[0] * normals[f][0] + cross[1] * normals[f][1] + cross[2] * normals[f][2];
        EXPECT_GT(along, 0) << "face " << f + 1;
        for (int k = 0; k < 4; ++k) {
            // Each normal has a single nonzero component of 1 or -1, so the dot product picks out
            // one coordinate and can be compared exactly: -2 along -1 is 2.
            const auto& v = vertices[4 * f + k];
            // Every vertex lies on the face's plane at the half edge.
            EXPECT_EQ(v[0] * normals[f][0] + v[1] * normals[f][1] + v[2] * normals[f][2], 2.0f);
        }
        // The whole picture on every face.
        float smin = 1, smax = 0, tmin = 1, tmax = 0;
        // The minima start at 1 and the maxima at 0, so the checks pass only if some corner really
        // has 0 and another value reaches 1 on both axes.
        for (int k = 0; k < 4; ++k) {
            smin = std::min(smin, tex[4 * f + k][0]);
            smax = std::max(smax, tex[4 * f + k][0]);
            tmin = std::min(tmin, tex[4 * f + k][1]);
            tmax = std::max(tmax, tex[4 * f + k][1]);
        }
        EXPECT_EQ(smin, 0);
        EXPECT_EQ(smax, 1);
        EXPECT_EQ(tmin, 0);
        EXPECT_EQ(tmax, 1);
    }
    EXPECT_EQ(gl.calls()[2], "TexCoord2f(0,0)");
    EXPECT_EQ(gl.calls()[3], "Vertex3f(-2,2,-2)");
}
