// Tessellation of every patch kind against its surface evaluated directly, the worked cases, and
// the vertex and triangle counts and index layouts of all kinds and levels.

#include "tests/engine/geometry/patches/PatchTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <random>

namespace Vesk {
namespace {

using namespace Fixture;

// Random controls lie in [-1, 1], the worked cases' coordinates in [-2, 3] and unit normals within
// 1, so no correct result comes near 77. An entry that still holds it was not written.
constexpr float kSentinel = 77.0f;

// Output arrays with entries before and after the patch's own, all set to a sentinel first.
struct Output {
    // The starts are non-zero so that a patch that ignored them would write into the checked
    // entries before its own. They also differ from each other, so exchanging the vertex and
    // triangle start shows up.
    static constexpr std::int32_t kVertexStart = 3, kTriangleStart = 2, kMargin = 2;
    std::vector<Vector3> positions, normals;
    std::vector<ColorRGB> colors;
    std::vector<Vector2> uvs;
    std::vector<std::int32_t> indices;

    // Positions must stay the first member declared: members initialise in declaration order, and
    // the other arrays take their length from it. Turning normals or colours off leaves that array
    // empty, which is how a target says it has none. For 4 vertices and 2 triangles there are 3 +
    // 4 + 2 = 9 vertex entries and 3 x (2 + 2 + 2) = 18 indices, filled with -1 because no vertex
    // has that number.
    Output(std::int32_t vertices, std::int32_t triangles, bool withNormals = true, bool withColors = true)
        : positions(kVertexStart + vertices + kMargin, Vector3(kSentinel, kSentinel, kSentinel)),
          normals(withNormals ? positions.size() : 0, Vector3(kSentinel, kSentinel, kSentinel)),
          colors(withColors ? positions.size() : 0, ColorRGB(kSentinel, kSentinel, kSentinel)),
          uvs(positions.size(), Vector2(kSentinel, kSentinel)),
          indices(3 * (kTriangleStart + triangles + kMargin), -1)
    {
    }
    // The target refers to these vectors, and the tests read the results back from them, so the
    // Output must outlive the Tessellate call.
    PatchTarget Target() { return {positions, normals, colors, uvs, indices}; }
};

// One control index selects the entry in all three arrays. An array may also be empty, as when a
// test clears the colours.
struct Controls {
    std::vector<Vector3> points;
    std::vector<ColorRGB> colors;
    std::vector<Vector2> uvs;
    PatchControls View() const { return {points, colors, uvs}; }
};

// The generator is taken by reference, so successive calls continue one sequence instead of
// repeating the same controls. The order in which the arguments of one emplace_back draw their
// numbers is unspecified; the tests only compare against the values that were stored.
Controls RandomControls(std::size_t count, std::mt19937& random)
{
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    Controls c;
    for (std::size_t i = 0; i < count; ++i) {
        c.points.emplace_back(value(random), value(random), value(random));
        c.colors.emplace_back(value(random), value(random), value(random));
        c.uvs.emplace_back(value(random), value(random));
    }
    return c;
}

// The control values a patch reads, in its index-list order.
template <class T>
std::vector<Vec3d> Gathered(const std::vector<T>& values, const std::vector<std::int32_t>& indices, int width)
{
    std::vector<Vec3d> out;
    for (std::int32_t i : indices) {
        // The braces zero the vector, so for texture coordinates, where width is 2, the third
        // component is a defined 0 and the same surface evaluation serves both widths.
        Vec3d v{};
        for (int c = 0; c < width; ++c) v[c] = values[i][c];
        out.push_back(v);
    }
    return out;
}

template <class T>
void ExpectNear(const T& actual, const Vec3d& expected, int width, double tolerance, const char* what, int k)
{
    // Only the first width components are compared, so a two-component texture coordinate is never
    // indexed past its end. EXPECT rather than ASSERT lets a failing vertex report each wrong
    // component.
    for (int c = 0; c < width; ++c) EXPECT_NEAR(actual[c], expected[c], tolerance) << what << " of vertex " << k;
}

// Random control data, reached through a shuffled index list over more controls than the patch
// reads, at every level: each value written equals the surface's at its grid point, and nothing
// outside the patch's entries is touched.
TEST(PatchTessellationTest, EveryKindMatchesItsSurfaceAtLevelsZeroToFour)
{
    // The fixed seed repeats the same patches from run to run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 random(16);
    for (const PatchKind& kind : kPatchKinds)
        for (std::int32_t rows : kind.family == Family::Cylinder ? std::vector<int>{0, 2} : std::vector<int>{0})
            for (std::int32_t level = 0; level <= 4; ++level) {
                SCOPED_TRACE(std::string(kind.typeName) + " level " + std::to_string(level) + " cylinder level " +
                             std::to_string(rows));
                // Three more indices than the patch reads are shuffled and then cut to size, which
                // leaves three control points unused. For 9 controls, 12 indices are shuffled and
                // 9 kept, each still below the 12 controls made. A patch that read its controls in
                // order instead of through its list would then miss the expected surface.
                std::vector<std::int32_t> indices(static_cast<std::size_t>(kind.controls + 3));
                std::iota(indices.begin(), indices.end(), 0);
                std::shuffle(indices.begin(), indices.end(), random);
                indices.resize(static_cast<std::size_t>(kind.controls));
                const Controls controls = RandomControls(static_cast<std::size_t>(kind.controls + 3), random);
                // The patch is built from a stream record because that is the only way to give a
                // cylinder a level other than 0.
                const Pointer<BezierPatch> patch = LoadPatch(kind, indices, rows);
                ASSERT_TRUE(patch);

                const std::int32_t vertices = patch->GetVerticesPerPatch(level);
                const std::int32_t triangles = patch->GetTrianglesPerPatch(level);
                Output out(vertices, triangles);
                // Tessellate takes both starts by reference and moves them on, so it needs
                // variables here, not the constants.
                std::int32_t vertexStart = Output::kVertexStart, triangleStart = Output::kTriangleStart;
                ASSERT_TRUE(patch->Tessellate(level, controls.View(), out.Target(), vertexStart, triangleStart));
                // The starts end just past what was written, which is where a mesh lets its next
                // patch begin.
                EXPECT_EQ(vertexStart, Output::kVertexStart + vertices);
                EXPECT_EQ(triangleStart, Output::kTriangleStart + triangles);

                const auto points = Gathered(controls.points, indices, 3);
                const auto colors = Gathered(controls.colors, indices, 3);
                const auto uvs = Gathered(controls.uvs, indices, 2);
                for (std::int32_t k = 0; k < vertices; ++k) {
                    // The oracle turns the vertex number back into its grid point, so this also
                    // checks the order in which vertices are written, not just their values.
                    const auto [u, v] = GridParameters(kind, level, rows, k);
                    const std::size_t e = static_cast<std::size_t>(Output::kVertexStart + k);
                    ExpectNear(out.positions[e], Surface(kind, points, u, v), 3, 1e-5, "position", k);
                    // Normals get a wider tolerance than the other values: they come from a cross
                    // product of tangents scaled to unit length, and where that product is short
                    // the scaling enlarges the float error.
                    ExpectNear(out.normals[e], SurfaceNormal(kind, points, u, v), 3, 1e-3, "normal", k);
                    ExpectNear(out.colors[e], Surface(kind, colors, u, v), 3, 1e-5, "colour", k);
                    ExpectNear(out.uvs[e], Surface(kind, uvs, u, v), 2, 1e-5, "texture coordinate", k);
                }
                // The entries tested are the very first, the one right before the patch's range
                // and the one right after it. The last depends on the vertex count, so it needs a
                // cast where the constants can be brace-converted.
                for (std::size_t e : {std::size_t{0}, std::size_t{Output::kVertexStart - 1},
                                      static_cast<std::size_t>(Output::kVertexStart + vertices)}) {
                    EXPECT_EQ(out.positions[e].x, kSentinel);
                    EXPECT_EQ(out.normals[e].x, kSentinel);
                    EXPECT_EQ(out.colors[e].r, kSentinel);
                    EXPECT_EQ(out.uvs[e].x, kSentinel);
                }
                // With a triangle start of 2, the patch's indices begin at 6, so entry 5 is the
                // last one before them; the next line tests the first one after them.
                EXPECT_EQ(out.indices[3 * Output::kTriangleStart - 1], -1);
                EXPECT_EQ(out.indices[static_cast<std::size_t>(3 * (Output::kTriangleStart + triangles))], -1);
            }
}

// ---------------------------------------------------------------- worked cases

Pointer<BezierPatch> Identity(const PatchKind& kind, std::int32_t cylinderLevel = 0)
{
    // Entry k of the list is k, so a worked case can give its control points directly in the order
    // the patch reads them.
    std::vector<std::int32_t> indices(static_cast<std::size_t>(kind.controls));
    std::iota(indices.begin(), indices.end(), 0);
    return LoadPatch(kind, indices, cylinderLevel);
}

// The name must be one of kPatchKinds, since the search result is dereferenced directly. Taking a
// string_view makes the comparison one of text, not of pointers.
const PatchKind& KindNamed(std::string_view name)
{
    return *std::find_if(std::begin(kPatchKinds), std::end(kPatchKinds),
                         [name](const PatchKind& k) { return k.typeName == name; });
}

// Rectangle control grids Q(i, j) = (i / n, j / n, height(i, j)) and (i, j, height(i, j)).
std::vector<Vector3> RectangleGrid(int degree, float scale, float (*height)(int, int))
{
    // The column i runs fastest, so Q(i, j) lands at i + (degree + 1) j; for degree 2 the centre
    // Q(1, 1) is entry 4. The height is a plain function pointer, which only lambdas without
    // captures convert to.
    std::vector<Vector3> q;
    for (int j = 0; j <= degree; ++j)
        for (int i = 0; i <= degree; ++i) q.emplace_back(i * scale, j * scale, height(i, j));
    return q;
}
// Triangle nets P(i, j) = (i scale, j scale, height(i, j)), in row order.
std::vector<Vector3> TriangleNet(int degree, float scale, float (*height)(int, int))
{
    // Each row is one point shorter than the one before. For degree 2 the order is P(0, 0), P(1,
    // 0), P(2, 0), P(0, 1), P(1, 1), P(0, 2), so P(1, 1) is entry 4; for degree 3 it is entry 5.
    std::vector<Vector3> q;
    for (int j = 0; j <= degree; ++j)
        for (int i = 0; i + j <= degree; ++i) q.emplace_back(i * scale, j * scale, height(i, j));
    return q;
}

TEST(PatchTessellationTest, WorkedCases)
{
    // The length of (0, -9, 4), as 81 + 16 = 97. The bump's height is 3u(1 - u) x 3v(1 - v); at u
    // = 0.5, v = 0 its slope in v is 3/4 x 3 = 9/4, which gives the normal direction (0, -9, 4).
    const float r97 = std::sqrt(97.0f);
    // At the centre the middle control weighs 1/2 x 1/2, so a height of 4 gives 1.
    const auto raised = [](int i, int j) { return i == 1 && j == 1 ? 4.0f : 0.0f; };
    const auto bump = [](int i, int j) { return i >= 1 && i <= 2 && j >= 1 && j <= 2 ? 1.0f : 0.0f; };
    const auto flat = [](int, int) { return 0.0f; };
    // In the quadratic net P(1, 1) weighs 2uv, which is 0.5 at u = v = 0.5. In the cubic net it
    // weighs 6uv(1 - u - v), which is 6 x 1/4 x 1/4 x 1/2 = 0.1875 at u = v = 0.25.
    const auto peak = [](int i, int j) { return i == 1 && j == 1 ? 1.0f : 0.0f; };
    std::vector<Vector3> collapsed = RectangleGrid(2, 0.5f, flat);
    collapsed[1] = collapsed[3] = collapsed[0];  // Q(1, 0) and Q(0, 1) on Q(0, 0): Tu = Tv = 0 there
    // Two curves of three points, at z = 0 and z = 2. Each passes through (1, 1) at u = 0.5, and
    // cylinder level 1 adds a row halfway between them, at z = 1.
    const std::vector<Vector3> arch{{0, 0, 0}, {1, 2, 0}, {2, 0, 0}, {0, 0, 2}, {1, 2, 2}, {2, 0, 2}};
    const std::vector<Vector3> same(16, Vector3(0.5f, -2.0f, 3.0f));

    struct Case {
        const char* name;
        const char* kind;
        std::int32_t cylinderLevel;
        std::vector<Vector3> points;
        std::int32_t level;
        // Counted from the patch's own first vertex; kVertexStart is added when the result is
        // read.
        std::int32_t vertex;
        Vector3 position;
        std::optional<Vector3> normal;  // none: checked by the oracle only
    };
    // On the 3 x 3 grid of level 1, vertex 4 is the centre and 1, 3, 5 and 7 are the midpoints of
    // the edges v = 0, u = 0, u = 1 and v = 1. Where both tangents vanish there is no direction to
    // normalise, and the expected normal is the zero vector.
    const Case cases[] = {
        {"raised centre", "WmlBezierRectangle2", 0, RectangleGrid(2, 1, raised), 1, 4, {1, 1, 1}, Vector3(0, 0, 1)},
        {"vanishing tangents", "WmlBezierRectangle2", 0, collapsed, 0, 0, {0, 0, 0}, Vector3(0, 0, 0)},
        {"bump centre", "WmlBezierRectangle3", 0, RectangleGrid(3, 1 / 3.0f, bump), 1, 4, {0.5f, 0.5f, 9 / 16.0f},
         Vector3(0, 0, 1)},
        {"bump v = 0", "WmlBezierRectangle3", 0, RectangleGrid(3, 1 / 3.0f, bump), 1, 1, {0.5f, 0, 0},
         Vector3(0, -9, 4) / r97},
        {"bump u = 0", "WmlBezierRectangle3", 0, RectangleGrid(3, 1 / 3.0f, bump), 1, 3, {0, 0.5f, 0},
         Vector3(-9, 0, 4) / r97},
        {"bump u = 1", "WmlBezierRectangle3", 0, RectangleGrid(3, 1 / 3.0f, bump), 1, 5, {1, 0.5f, 0},
         Vector3(9, 0, 4) / r97},
        {"bump v = 1", "WmlBezierRectangle3", 0, RectangleGrid(3, 1 / 3.0f, bump), 1, 7, {0.5f, 1, 0},
         Vector3(0, 9, 4) / r97},
        {"bump corner", "WmlBezierRectangle3", 0, RectangleGrid(3, 1 / 3.0f, bump), 1, 0, {0, 0, 0}, Vector3(0, 0, 1)},
        {"sixteen equal points", "WmlBezierRectangle3", 0, same, 2, 7, same[0], Vector3(0, 0, 0)},
        {"arch between the lines", "WmlBezierCylinder2", 1, arch, 1, 4, {1, 1, 1}, std::nullopt},
        {"arch on the first curve", "WmlBezierCylinder2", 1, arch, 1, 1, {1, 1, 0}, std::nullopt},
        {"arch at level 3", "WmlBezierCylinder2", 0, arch, 3, 4, {1, 1, 0}, std::nullopt},
        {"quadratic peak", "WmlBezierTriangle2", 0, TriangleNet(2, 1, peak), 1, 4, {1, 1, 0.5f},
         Vector3(-0.408248f, -0.408248f, 0.816497f)},
        {"quadratic peak corner", "WmlBezierTriangle2", 0, TriangleNet(2, 1, peak), 1, 0, {0, 0, 0}, Vector3(0, 0, 1)},
        {"cubic peak", "WmlBezierTriangle3", 0, TriangleNet(3, 1, peak), 2, 6, {0.75f, 0.75f, 0.1875f}, std::nullopt},
        {"all points equal", "WmlBezierTriangle3", 0, std::vector<Vector3>(10, same[0]), 3, 20, same[0], Vector3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Pointer<BezierPatch> patch = Identity(KindNamed(c.kind), c.cylinderLevel);
        Output out(patch->GetVerticesPerPatch(c.level), patch->GetTrianglesPerPatch(c.level));
        std::int32_t vertexStart = Output::kVertexStart, triangleStart = 0;
        // The result is not tested here: a refused patch would leave the sentinel in the positions
        // and fail the comparison below.
        patch->Tessellate(c.level, {c.points, {}, {}}, out.Target(), vertexStart, triangleStart);
        const std::size_t e = static_cast<std::size_t>(Output::kVertexStart + c.vertex);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out.positions[e][i], c.position[i], 1e-6f);
        if (!c.normal) continue;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out.normals[e][i], (*c.normal)[i], 1e-5f);
    }
}

// What a patch does not write: normals without a normal array, colours without control colours,
// a patch refused for its level, its target's size or an index outside the controls.
TEST(PatchTessellationTest, WritesOnlyWhatItHasRoomAndDataFor)
{
    const Pointer<BezierPatch> patch(new BezierRectangle3(
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    std::mt19937 random(3);
    Controls controls = RandomControls(16, random);
    // The target keeps its colour array, so only the missing control colours can stop colours from
    // being written.
    controls.colors.clear();
    {
        // Level 2 splits each side into 4, giving 5 x 5 = 25 vertices and 2 x 16 = 32 triangles.
        Output out(25, 32, false, true);
        std::int32_t vertexStart = Output::kVertexStart, triangleStart = 0;
        EXPECT_TRUE(patch->Tessellate(2, controls.View(), out.Target(), vertexStart, triangleStart));
        EXPECT_EQ(vertexStart, Output::kVertexStart + 25);
        EXPECT_NE(out.positions[Output::kVertexStart + 24].x, kSentinel);
        EXPECT_NE(out.uvs[Output::kVertexStart + 24].x, kSentinel);
        EXPECT_EQ(out.colors[Output::kVertexStart + 24].r, kSentinel);
    }
    // The output is taken by value, so each call works on its own copy. The last argument says how
    // far a refusal got: a bad level or a short target is found before anything is written, a bad
    // control index only after the triangle indices are in place. Positions stay untouched in each
    // case.
    const auto refused = [&](std::int32_t level, Output out, const PatchControls& view, bool writesTriangles) {
        std::int32_t vertexStart = Output::kVertexStart, triangleStart = 0;
        EXPECT_FALSE(patch->Tessellate(level, view, out.Target(), vertexStart, triangleStart));
        EXPECT_EQ(out.positions[Output::kVertexStart].x, kSentinel);
        EXPECT_EQ(out.indices[0] != -1, writesTriangles);
    };
    refused(BezierPatch::MAX_LEVEL + 1, Output(4, 2), controls.View(), false);
    Output short_(25, 32);
    // The margin has to go as well, or the missing vertex would still find room: the patch needs 3
    // + 25 entries and gets 27.
    short_.positions.resize(Output::kVertexStart + 24);  // one vertex short
    refused(2, short_, controls.View(), false);
    Controls few = controls;
    few.points.resize(15);  // index 15 names no control point
    refused(0, Output(4, 2), few.View(), true);
}

// ---------------------------------------------------------------- counts and layouts

TEST(PatchTessellationTest, CountsAndIndexLayoutsOfAllKindsAndLevels)
{
    struct Case {
        const char* kind;
        std::int32_t cylinderLevel;
        // Entry L holds the count at level L.
        std::array<std::int32_t, 5> vertices, triangles;
        double area;  // of the parameter domain
    };
    // A side has n = 2^level steps. Rectangles have (n + 1)^2 vertices and 2n^2 triangles,
    // triangles (n + 1)(n + 2) / 2 and n^2; at level 3 that is 81 and 128, and 45 and 64. A
    // cylinder has 2^(cylinder level) + 1 rows of n + 1 vertices, so level 1 gives three rows and,
    // at level 3, 27 vertices.
    const Case cases[] = {
        {"WmlBezierRectangle2", 0, {4, 9, 25, 81, 289}, {2, 8, 32, 128, 512}, 1},
        {"WmlBezierRectangle3", 0, {4, 9, 25, 81, 289}, {2, 8, 32, 128, 512}, 1},
        {"WmlBezierCylinder2", 0, {4, 6, 10, 18, 34}, {2, 4, 8, 16, 32}, 1},
        {"WmlBezierCylinder3", 1, {6, 9, 15, 27, 51}, {4, 8, 16, 32, 64}, 1},
        {"WmlBezierTriangle2", 0, {3, 6, 15, 45, 153}, {1, 4, 16, 64, 256}, 0.5},
        {"WmlBezierTriangle3", 0, {3, 6, 15, 45, 153}, {1, 4, 16, 64, 256}, 0.5},
    };
    std::mt19937 random(5);
    // Sixteen controls are enough for the largest kind, the cubic rectangle; smaller kinds leave
    // the rest unread.
    const Controls controls = RandomControls(16, random);
    for (const Case& c : cases)
        for (std::int32_t level = 0; level <= 4; ++level) {
            SCOPED_TRACE(std::string(c.kind) + " level " + std::to_string(level));
            const PatchKind& kind = KindNamed(c.kind);
            const Pointer<BezierPatch> patch = Identity(kind, c.cylinderLevel);
            const std::int32_t vertices = patch->GetVerticesPerPatch(level);
            const std::int32_t triangles = patch->GetTrianglesPerPatch(level);
            EXPECT_EQ(vertices, c.vertices[static_cast<std::size_t>(level)]);
            EXPECT_EQ(triangles, c.triangles[static_cast<std::size_t>(level)]);
            Output out(vertices, triangles);
            std::int32_t vertexStart = Output::kVertexStart, triangleStart = Output::kTriangleStart;
            patch->Tessellate(level, controls.View(), out.Target(), vertexStart, triangleStart);
            // Every triangle uses the patch's own vertices and runs counter-clockwise in (u, v);
            // together they cover the domain once.
            double area = 0;
            for (std::int32_t t = Output::kTriangleStart; t < Output::kTriangleStart + triangles; ++t) {
                std::array<double, 2> p[3];
                for (int corner = 0; corner < 3; ++corner) {
                    const std::int32_t index = out.indices[static_cast<std::size_t>(3 * t + corner)];
                    // These must be ASSERTs: they end the test before a bad number reaches
                    // GridParameters. An index that was never written is still -1 and stops here
                    // too.
                    ASSERT_GE(index, Output::kVertexStart);
                    ASSERT_LT(index, Output::kVertexStart + vertices);
                    p[corner] = GridParameters(kind, level, c.cylinderLevel, index - Output::kVertexStart);
                }
                const double signedArea =
                    ((p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (p[1][1] - p[0][1])) / 2;
                // Requiring each area to be positive keeps a flipped triangle from cancelling an
                // overlap in the sum below. For corners (0, 0), (1, 0), (0, 1) the signed area is
                // 1/2.
                EXPECT_GT(signedArea, 0) << "triangle " << t;
                area += signedArea;
            }
            // At level 4 one rectangle triangle covers 1/512 of the domain, so a single missing or
            // doubled one is far outside the tolerance.
            EXPECT_NEAR(area, c.area, 1e-12);
        }
}

TEST(PatchTessellationTest, TriangleOrderOfTheSmallGrids)
{
    // Both starts are 0 and the arrays have exactly the needed size, so the lists below show plain
    // grid numbers. The positions are needed as a target but not looked at.
    const auto layout = [](const char* kind, std::int32_t level) {
        const Pointer<BezierPatch> patch = Identity(KindNamed(kind));
        std::vector<std::int32_t> indices(static_cast<std::size_t>(3 * patch->GetTrianglesPerPatch(level)));
        std::vector<Vector3> positions(static_cast<std::size_t>(patch->GetVerticesPerPatch(level)));
        const std::vector<Vector3> points(16);
        std::int32_t vertexStart = 0, triangleStart = 0;
        patch->Tessellate(level, {points, {}, {}}, {positions, {}, {}, {}, indices}, vertexStart, triangleStart);
        return indices;
    };
    using List = std::vector<std::int32_t>;
    // A cell with first corner a in rows of s vertices gives (a, a + 1, a + s), then (a + 1, a + s
    // + 1, a + s), cutting it along the diagonal from a + 1 to a + s. With s = 3 and a = 1, as in
    // the level 1 list below, that is 1, 2, 4 and 2, 5, 4.
    EXPECT_EQ(layout("WmlBezierRectangle2", 0), (List{0, 1, 2, 1, 3, 2}));
    EXPECT_EQ(layout("WmlBezierCylinder3", 0), (List{0, 1, 2, 1, 3, 2}));
    EXPECT_EQ(layout("WmlBezierRectangle3", 1), (List{0, 1, 3, 1, 4, 3, 1, 2, 4, 2, 5, 4,  //
                                                      3, 4, 6, 4, 7, 6, 4, 5, 7, 5, 8, 7}));
    // Rows shrink by one vertex, here 0 to 2, 3 to 4 and 5, so the last cell of each row has only
    // its lower triangle, such as 1, 2, 4.
    EXPECT_EQ(layout("WmlBezierTriangle2", 1), (List{0, 1, 3, 1, 4, 3, 1, 2, 4, 3, 4, 5}));
    // The rows start at 0, 5, 9, 12 and 14 and give 7, 5, 3 and 1 triangles, 16 in all.
    EXPECT_EQ(layout("WmlBezierTriangle3", 2),
              (List{0, 1, 5,   1, 6,  5,  1,  2,  6,  2,  7,  6,  2,  3,  7,  3,  8, 7, 3, 4, 8, 5, 6, 9,
                    6, 10, 9,  6, 7,  10, 7,  11, 10, 7,  8,  11, 9,  10, 12, 10, 13, 12, 10, 11, 13, 12, 13, 14}));
}

}  // namespace
}  // namespace Vesk
