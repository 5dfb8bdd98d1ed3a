/*
 * Checks how a controller maps application time into its own time range, and how controllers
 * chained on an object are searched by name and updated. The time tests drive one controller
 * through its setters and read GetControlTime. The others attach controllers to an object, which
 * links them in order of attachment, and both the lookup and the update follow that order.
 */
#include "engine/core/Controller.h"

#include "tests/engine/core/StreamTestClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Vesk {
namespace {

using Fixture::TestController;

TEST(ControllerTest, ControlTimeByRepeatTypeRangePhaseAndFrequency)
{
    struct Case {
        std::int32_t repeat;
        float minTime, maxTime, phase, frequency;
        float time, expected;
    };
    // The time is first scaled and shifted as frequency * time + phase, so the fourth case gives 2
    // * 3 + 1 = 7. Wrap and cycle then split (t - min) / (max - min) into a whole period and a
    // fraction. For -12.5 in [0, 10] that is -1.25: period -2, which is even, and fraction 0.75,
    // giving 7.5. For 17.5 it is period 1, which is odd, so the fraction 0.75 is mirrored to 0.25
    // and gives 2.5. Wrapping the maximum itself gives the minimum.
    const Case cases[] = {
        // clamp
        {0, 0, 10, 0, 1, -1, 0},
        {0, 0, 10, 0, 1, 11, 10},
        {0, 0, 10, 0, 1, 5, 5},
        {0, 0, 100, 1, 2, 3, 7},
        // wrap: floor(-0.25) is -1
        {1, 0, 10, 0, 1, 25, 5},
        {1, 0, 10, 0, 1, -2.5f, 7.5f},
        {1, 2, 4, 0, 1, 4, 2},
        // cycle: odd periods run backwards, even ones (negative too) forwards
        {2, 0, 10, 0, 1, 17.5f, 2.5f},
        {2, 0, 10, 0, 1, 27.5f, 7.5f},
        {2, 0, 10, 0, 1, 15, 5},
        {2, 0, 10, 0, 1, -2.5f, 2.5f},
        {2, 0, 10, 0, 1, -12.5f, 7.5f},
        {7, 0, 10, 0, 1, 17.5f, 2.5f},
        // degenerate ranges give the min time
        {1, 3, 3, 0, 1, 8, 3},
        {2, 3, 3, 0, 1, -8, 3},
        {2, 5, 1, 0, 1, 2, 5},
    };
    // One controller serves all cases, so the loop has to write all five settings each time or a
    // case would inherit values from the one before.
    Pointer<TestController> c = new TestController;
    for (const Case& k : cases) {
        c->SetRepeatType(k.repeat);
        c->SetMinTime(k.minTime);
        c->SetMaxTime(k.maxTime);
        c->SetPhase(k.phase);
        c->SetFrequency(k.frequency);
        EXPECT_FLOAT_EQ(c->GetControlTime(k.time), k.expected)
            << "repeat " << k.repeat << " range [" << k.minTime << ", " << k.maxTime << "] at " << k.time;
    }
}

TEST(ControllerTest, HugeAndNonFiniteTimesStayDefined)
{
    // The period number of a huge time does not fit an integer; its parity must still be read.
    Pointer<TestController> c = new TestController;
    c->SetRepeatType(2);
    c->SetMaxTime(1.0f);
    // Floats this large are all even whole numbers, so the period is even with no fraction left
    // and the result is the minimum. Taken as an odd period it would be 1.
    EXPECT_FLOAT_EQ(c->GetControlTime(3.0e38f), 0.0f);
    EXPECT_TRUE(std::isnan(c->GetControlTime(std::numeric_limits<float>::quiet_NaN())));
    // Infinity has no fractional part to take, since infinity minus infinity is not a number, so
    // the result is NaN, not a clamped time.
    EXPECT_TRUE(std::isnan(c->GetControlTime(std::numeric_limits<float>::infinity())));
}

TEST(ControllerTest, NameLookupWalksOwnNameObjectThenChain)
{
    Pointer<Fixture::Thing> thing = new Fixture::Thing;
    thing->SetName("thing");
    Pointer<TestController> first = new TestController, second = new TestController;
    first->SetName("first");
    second->SetName("shared");
    thing->AttachController(first.Get());
    thing->AttachController(second.Get());
    // The rename makes the object and the second controller share a name, so the result shows
    // which of the two is searched first.
    thing->SetName("shared");

    EXPECT_EQ(first->GetObjectByName("first"), first.Get());
    EXPECT_EQ(first->GetObjectByName("shared"), thing.Get());  // the controlled object before the chain
    EXPECT_EQ(first->GetObjectByName("none"), nullptr);
    std::vector<Object*> all;
    first->GetAllObjectsByName("shared", all);
    // Each controller adds its controlled object's matches: the thing comes once per controller.
    EXPECT_EQ(all, (std::vector<Object*>{thing.Get(), second.Get(), thing.Get()}));
}

TEST(ControllerTest, UpdateControllersRunsTheWholeListInOrder)
{
    // Writes its id to a log shared by all recorders, so the log shows both the order and the
    // number of the calls. The log is held by reference and must outlive the recorders.
    struct Recorder : Controller {
        explicit Recorder(std::vector<int>& log_, int id_) : log(log_), id(id_) {}
        bool Update(float) override { log.push_back(id); return true; }
        std::vector<int>& log;
        int id;
    };
    std::vector<int> log;
    Pointer<Fixture::Thing> thing = new Fixture::Thing;
    for (int i = 0; i < 3; ++i) thing->AttachController(new Recorder(log, i));
    UpdateControllers(*thing, 1.0f);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace Vesk
