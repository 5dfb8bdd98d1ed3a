/*
 * Checks what the Duda controllers share: the base class's type, fields and lookup, the grid of
 * ticks that raw key times are mapped to, and the blending of raw keys. A stub stands in for a
 * real controller, so nothing here depends on a particular member type. Grid and blending are
 * tested as plain functions through tables of cases. Conversions from seconds to ticks use the
 * fixture's 2048 ticks a second.
 */
#include "binding/BindingFactories.h"
#include "binding/DudaController.h"
#include "binding/TickGrid.h"
#include "binding/RawKeys.h"
#include "engine/core/FactoryMap.h"
#include "tests/binding/BindingFixtures.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

// Supplies the two overrides that let the base class be created and tested on its own.
class Probe : public DudaController {
public:
    bool Update(float) override { return false; }
    void RecomputeTimeRange() override {}
};

TEST(DudaController, TypeChainAndAbstractFactory)
{
    EXPECT_STREQ(DudaController::TYPE.GetName(), "WmlDudaController");
    EXPECT_TRUE(DudaController::TYPE.IsDerivedFrom(Controller::TYPE));
    RegisterBindingFactories();
    // The name must be known while both functions are null: the type can be looked up, but no
    // object can be made or loaded through it.
    const FactoryEntry* entry = FindFactory("WmlDudaController");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->load, nullptr);
    EXPECT_EQ(entry->create, nullptr);
}

TEST(DudaController, ObjectsFindItByTheParameterItDrives)
{
    Pointer<Fixture::Members> host = new Fixture::Members;
    Pointer<Probe> a = new Probe;
    Pointer<Probe> b = new Probe;
    // Neither id is among the host's own parameters, 1 to 7, yet both attachments succeed. The
    // lookup goes by the id stored in the controller, not by the order of attachment.
    a->SetParamId(1026);
    b->SetParamId(1027);
    ASSERT_TRUE(host->AttachController(a.Get()));
    ASSERT_TRUE(host->AttachController(b.Get()));
    EXPECT_EQ(host->GetDudaController(1027), b.Get());
    EXPECT_EQ(host->GetDudaController(1026), a.Get());
    EXPECT_EQ(host->GetDudaController(5), nullptr);
}

TEST(DudaController, FieldsAndTicks)
{
    Pointer<Probe> c = new Probe;
    EXPECT_EQ(c->GetKeyType(), DudaController::KEY_LINEAR);
    c->SetOrt(0, 2);
    c->SetOrt(1, 3);
    c->SetOrt(7, 1);  // neither end: ignored
    EXPECT_EQ(c->GetOrt(0), 2);
    EXPECT_EQ(c->GetOrt(1), 3);
    EXPECT_EQ(c->GetOrt(7), 0);
    EXPECT_EQ(c->SecondsToDudaTime(1.5f), 0);  // no render context
    Fixture::ContextInForce scope;
    // 1.5 * 2048 = 3072; times before zero give negative ticks.
    EXPECT_EQ(c->SecondsToDudaTime(1.5f), 3072);
    EXPECT_EQ(c->SecondsToDudaTime(-0.25f), -512);
}

TEST(TickGrid, RawTimesLandOnTheDocumentsGrid)
{
    struct Case {
        std::int32_t timingA, timingB;
        std::vector<float> seconds;
        std::vector<std::int32_t> grid;
    };
    // The step is the whole-number quotient 512 / (timingA * timingB), with 1 in place of an
    // unusable result. With step 128, 0.3 seconds is 614 ticks and yields its neighbours 512 and
    // 640; with step 1 the tick itself is on the grid.
    const Case cases[] = {
        {4, 2, {0.5f}, {1024}},              // step 64, on the grid
        {4, 2, {0.51f}, {1024, 1088}},       // 1044 ticks: the grid ticks around it
        {4, 1, {0.25f, 1.0f}, {512, 2048}},  // step 128
        {4, 1, {0.3f}, {512, 640}},
        {4, 200, {0.3f}, {614}},             // 512 / 800 gives 0: step 1
        {4, 0, {0.3f}, {614}},               // a timing of 0 divides nothing: step 1
    };
    for (const Case& c : cases) {
        TimeBaseC timeBase(120.0, c.timingA, c.timingB);
        const std::set<std::int32_t> grid = GridTicks(timeBase, c.seconds);
        EXPECT_EQ(std::vector<std::int32_t>(grid.begin(), grid.end()), c.grid) << c.timingA << "x" << c.timingB;
    }
}

TEST(TickGrid, ResamplingInterpolatesAndExtendsTheEndSegments)
{
    auto key = [](float value, float time) {
        FloatRawKey k;
        k.value = value;
        k.time = time;
        k.tension = value;  // every float field blends alike
        return k;
    };
    const std::vector<FloatRawKey> keys = {key(0, 1), key(10, 2), key(30, 3)};
    const std::vector<FloatRawKey> single = {key(7, 1)};
    const std::vector<FloatRawKey> sameStart = {key(1, 1), key(2, 1), key(5, 2)};
    const std::vector<FloatRawKey> sameEnd = {key(1, 1), key(2, 2), key(4, 2)};
    // Cases refer to the key arrays without copying them, so the arrays are named locals that
    // outlive the table.
    struct Case {
        const std::vector<FloatRawKey>& keys;
        float s, value;
    };
    // The first segment rises by 10 a second, so half a second before its start gives 0 - 5 = -5.
    // The last rises by 20 a second, and half a second past its end gives 30 + 10 = 40. A segment
    // of zero length would divide by zero, so the outermost key's value is used.
    const Case cases[] = {
        {keys, 1.5f, 5}, {keys, 2.0f, 10}, {keys, 2.5f, 20},
        {keys, 0.5f, -5},   // before the first key: the first segment extended backwards
        {keys, 3.5f, 40},   // after the last: the last one extended forwards
        {single, 0.0f, 7}, {single, 9.0f, 7},
        {sameStart, 0.5f, 1},  // no slope between two keys at one time: the end key
        {sameEnd, 3.0f, 4},
    };
    for (const Case& c : cases) {
        const FloatRawKey r = Resample<FloatRawKey>(c.keys, c.s);
        EXPECT_FLOAT_EQ(r.value, c.value) << c.s;
        EXPECT_FLOAT_EQ(r.tension, c.value) << c.s;
    }
}

TEST(RawKeys, IntValuesTruncateTowardZeroAndReservedWordsStayOut)
{
    IntRawKey a, b;
    a.value = 1, b.value = 2;
    EXPECT_EQ(Blend(a, b, 0.5f).value, 1);
    a.value = -1, b.value = -2;
    // The blend is -1.5; rounding down would give -2, truncation gives -1.
    EXPECT_EQ(Blend(a, b, 0.5f).value, -1);
    Vector3RawKey p, q;
    p.value.reserved = 0xDEADBEEF;
    q.value.reserved = 0xFEEDFACE;
    p.value.v[2] = 2.0f, q.value.v[2] = 4.0f;
    const Vector3RawKey r = Blend(p, q, 0.5f);
    // The inputs carry two different reserved words, and the result must hold zero rather than
    // either of them or a mixture.
    EXPECT_EQ(r.value.reserved, 0u);
    EXPECT_FLOAT_EQ(r.value.v[2], 3.0f);
    EXPECT_EQ(ColorRGBRawKey().inTangent.v[3], 1.0f);  // new colour records are opaque black
}

}  // namespace
}  // namespace Vesk
