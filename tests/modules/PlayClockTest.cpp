#include "modules/fmod/PlayClock.h"

#include <gtest/gtest.h>

using fmod_module::PlayClock;
using namespace std::chrono_literals;

namespace {

constexpr int kRate = 44100;
constexpr int64_t kBuffer = 1024;

// One step of a driven clock: a device callback (`handed` > 0) or a reading, at `at` after zero.
struct Step {
    std::chrono::microseconds at;
    int64_t handed; // frames handed over in all at a callback; 0 for a reading
    int64_t expected = 0;
};

void Drive(PlayClock& clock, std::initializer_list<Step> steps)
{
    const PlayClock::Time zero{};
    for (const Step& s : steps) {
        if (s.handed > 0)
            clock.Note(s.handed, kBuffer, zero + s.at);
        else
            EXPECT_EQ(clock.Frame(zero + s.at), s.expected) << "at " << s.at.count() << " us";
    }
}

TEST(PlayClockTest, FollowsTheAudibleFrameBetweenCallbacks)
{
    PlayClock clock(kRate);
    Drive(clock, {
        {0us, 0, 0},              // nothing handed over yet
        {1000us, kBuffer},        // the first buffer: nothing heard yet
        {1000us, 0, 0},
        {11000us, 0, 441},        // 10 ms on at the sample rate
        {1000000us, 0, kBuffer},  // never past the frames handed over
        {1000000us, 2 * kBuffer}, // a late callback starts from the frames before its buffer
        {1010000us, 0, kBuffer + 441},
    });
}

TEST(PlayClockTest, NeverGoesBack)
{
    PlayClock clock(kRate);
    Drive(clock, {
        {0us, 3 * kBuffer},
        {20000us, 0, 2 * kBuffer + 882},
        // An early callback whose audible frame lies behind what was read already: the reading
        // holds until the clock catches up.
        {21000us, 3 * kBuffer + 10},
        {21000us, 0, 2 * kBuffer + 882},
        {30000us, 0, 2 * kBuffer + 882},
        {50000us, 0, 3 * kBuffer + 10},
        {10000us, 0, 3 * kBuffer + 10}, // nor for a time before the note
    });
}

TEST(PlayClockTest, RestartIsFrameZeroUntilTheNextCallback)
{
    PlayClock clock(kRate);
    Drive(clock, {{0us, 10 * kBuffer}, {5000us, 0, 9 * kBuffer + 220}});
    clock.Restart();
    Drive(clock, {{6000us, 0, 0}, {7000us, kBuffer}, {17000us, 0, 441}});
}

} // namespace
