// Metaballs: the marching-cubes tables, the field, the grid's life and the surface it gives.

#include "engine/effects/EffectMetaballs.h"
#include "engine/effects/MarchingCubesTables.h"
#include "tests/engine/effects/EffectFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

namespace Vesk {
namespace {

using namespace MarchingCubes;

// The tables' corner positions: a square at z = 0 counterclockwise from the origin, then at z = 1.
constexpr int kCornerXyz[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

TEST(MarchingCubesTablesTest, EdgeTableFollowsFromTheCornersAndEdges)
{
    // Every edge joins two corners one unit apart.
    for (const auto& e : kEdgeCorners) {
        int d = 0;
        for (int a = 0; a < 3; ++a) d += std::abs(kCornerXyz[e[0]][a] - kCornerXyz[e[1]][a]);
        EXPECT_EQ(d, 1);
    }
    for (int cube = 0; cube < 256; ++cube) {
        std::uint16_t mask = 0;
        for (int e = 0; e < 12; ++e)
            if (((cube >> kEdgeCorners[e][0]) & 1) != ((cube >> kEdgeCorners[e][1]) & 1)) mask |= 1 << e;
        EXPECT_EQ(kEdgeTable[cube], mask) << cube;
        // The triangles use exactly the crossed edges.
        std::uint16_t used = 0;
        int t = 0;
        for (; t < 16 && kTriangleTable[cube][t] >= 0; ++t) used |= 1 << kTriangleTable[cube][t];
        EXPECT_EQ(t % 3, 0) << cube;
        EXPECT_EQ(used, mask) << cube;
    }
    const struct {
        int cube;
        std::vector<int> row;
    } rows[] = {
        {1, {0, 8, 3}},
        {3, {1, 8, 3, 9, 8, 1}},
        {85, {1, 2, 5, 5, 2, 6, 3, 0, 4, 3, 4, 7}},
        {170, {}},
    };
    for (const auto& r : rows) {
        std::vector<int> row;
        for (int t = 0; kTriangleTable[r.cube][t] >= 0; ++t) row.push_back(kTriangleTable[r.cube][t]);
        if (r.cube != 170) {
            EXPECT_EQ(row, r.row) << r.cube;
        }
        if (r.cube == 85 || r.cube == 170) {  // the checkerboards: four triangles
            EXPECT_EQ(row.size(), 12u) << r.cube;
        }
    }
}

Pointer<EffectMetaballs> Balls(std::int32_t resolution, float radius)
{
    Pointer<EffectMetaballs> effect = new EffectMetaballs;
    for (int a = 0; a < 3; ++a) effect->resolution[a] = effect->maxResolution[a] = resolution;
    effect->balls[0].enabled = 1;
    effect->balls[0].radius = radius;
    return effect;
}

// A position rounded to a thousandth: a crossing reached from both cubes that share its grid edge
// is interpolated from opposite ends.
std::tuple<long, long, long> Key(const Vector3& p)
{
    return {std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000)};
}

TEST(EffectMetaballsTest, OneBallGivesAClosedConsistentlyWoundSphere)
{
    // A radius no grid point lies at exactly, so that no crossing falls on a corner.
    Pointer<EffectMetaballs> effect = Balls(20, 23.0f);
    effect->UpdateTime(0);
    std::vector<EffectMetaballs::SurfaceVertex> tri;
    ASSERT_TRUE(effect->Polygonise(tri));
    ASSERT_FALSE(tri.empty());
    ASSERT_EQ(tri.size() % 3, 0u);
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> directed;
    int outward = 0, inward = 0;
    for (std::size_t t = 0; t < tri.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            ++directed[{Key(tri[t + k].position), Key(tri[t + (k + 1) % 3].position)}];
            // Vertices lie near r / sqrt(level) from the centre; normals point away from it.
            EXPECT_NEAR(tri[t + k].position.Length(), 23.0f, 1.0f);
            EXPECT_GT(tri[t + k].normal.Dot(tri[t + k].position), 0.0f);
        }
        const Vector3 n = (tri[t + 1].position - tri[t].position).Cross(tri[t + 2].position - tri[t].position);
        if (n.SquaredLength() < 1e-8f) continue;  // a sliver: no direction to measure
        (n.Dot(tri[t].position) > 0 ? outward : inward)++;
    }
    // Every edge is crossed once each way: two triangles share it, wound alike.
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1);
        const auto back = directed.find({edge.second, edge.first});
        ASSERT_NE(back, directed.end());
        EXPECT_EQ(back->second, 1);
    }
    // The emitted order (e0, e2, e1) winds the surface counterclockwise seen from outside.
    EXPECT_GT(outward, 0);
    EXPECT_EQ(inward, 0);
}

TEST(EffectMetaballsTest, FieldValues)
{
    // A 2-cell grid of size 2 has a point at the centre (1, 1, 1) and corners 1 away on each axis.
    Pointer<EffectMetaballs> effect = Balls(2, 3.0f);
    effect->size = {2, 2, 2};
    effect->balls[1] = {2, 100.0f, {}, {1, 1, 1}};  // enabled 2 counts for nothing
    effect->UpdateTime(0);
    std::vector<EffectMetaballs::SurfaceVertex> tri;
    ASSERT_TRUE(effect->Polygonise(tri));
    EXPECT_FLOAT_EQ(effect->GetFieldValue(1, 1, 1), 9.0f / 0.001f);
    EXPECT_FLOAT_EQ(effect->GetFieldValue(1, 1, 0), 9.0f);
    EXPECT_FLOAT_EQ(effect->GetFieldValue(0, 0, 0), 3.0f);
    // With every ball off, every corner lies below the level: nothing is drawn.
    effect->balls[0].enabled = 0;
    ASSERT_TRUE(effect->Polygonise(tri));
    EXPECT_TRUE(tri.empty());
}

TEST(EffectMetaballsTest, GridLife)
{
    Pointer<EffectMetaballs> effect = Balls(8, 20.0f);
    EXPECT_FALSE(effect->Draw());  // no update yet: no grid
    effect->resolution[0] = 100;
    effect->UpdateTime(0);
    EXPECT_EQ(effect->resolution[0], 8);  // clamped to the maximum, as saved afterwards
    EXPECT_TRUE(effect->IsGridValid());

    effect->resolution[1] = 0;
    effect->UpdateTime(0);
    EXPECT_FALSE(effect->IsGridValid());
    std::vector<EffectMetaballs::SurfaceVertex> tri;
    EXPECT_FALSE(effect->Polygonise(tri));

    effect->resolution[1] = 4;
    effect->maxResolution[2] = 0;  // no grid can be made: nothing is drawn until one can
    effect->UpdateTime(0);
    EXPECT_FALSE(effect->IsGridValid());
    effect->maxResolution[2] = 8;
    effect->UpdateTime(0);
    EXPECT_FALSE(effect->IsGridValid());  // the resolution was clamped to 0 with it
    effect->resolution[2] = 8;
    effect->UpdateTime(0);
    EXPECT_TRUE(effect->IsGridValid());

    const struct {
        std::int32_t max;
        bool valid;
    } maxima[] = {{1 << 20, false}, {-3, false}, {8, true}};  // a grid too big to make counts as a failed one
    for (const auto& m : maxima) {
        effect->maxResolution[0] = m.max;
        effect->resolution[0] = 8;
        effect->UpdateTime(0);
        EXPECT_EQ(effect->IsGridValid(), m.valid) << m.max;
    }

    // A size change rebuilds the grid at the next update.
    effect->size.x = 10;
    effect->UpdateTime(0);
    ASSERT_TRUE(effect->Polygonise(tri));
    for (const auto& v : tri) EXPECT_LE(std::fabs(v.position.x), 5.0f);
}

TEST(EffectMetaballsTest, ControllersSeeTheShiftedScaledTime)
{
    Pointer<EffectMetaballs> effect = Balls(4, 10.0f);
    effect->timeShift = 1.0f;
    effect->timeScale = 2.0f;
    auto* radius = new Fixture::RampController(EffectMetaballs::PARAM_BALL_FIRST + 1, 0, 10);
    effect->AttachController(radius);
    effect->UpdateTime(3.0f);
    EXPECT_EQ(radius->times, std::vector<float>{8.0f});
    EXPECT_EQ(effect->balls[0].radius, 8.0f);
}

}  // namespace
}  // namespace Vesk
