/*
 * Checks the conversion between sample positions and ticks, including the zero results given when
 * tempo, timing or sample rate is zero.
 */
#include "kit/core/TimeBaseC.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(TimeBase, TicksPerSecondFromTempo)
{
    struct Case
    {
        double bpm;
        int32_t a;
        double ticks_per_second;
    };
    // The expected rate is bpm * a * 256 / 60, so 120 and 4 give 2048.
    for (Case c : {Case{120, 4, 2048}, Case{60, 1, 256}, Case{133.5, 2, 1139.2}}) {
        TimeBaseC t(c.bpm, c.a, 3);
        EXPECT_DOUBLE_EQ(t.get_ticks_per_second(), c.ticks_per_second);
        // 1.5 * 1024 samples at 1024 per second last 1.5 seconds.
        EXPECT_DOUBLE_EQ(t.to_ticks(1.5 * 1024, 1024), 1.5 * c.ticks_per_second);
        EXPECT_DOUBLE_EQ(t.from_ticks(c.ticks_per_second * 2, 1024), 2048);
        EXPECT_EQ(t.get_timing_b(), 3);
    }
}

TEST(TimeBase, NoTempoGivesZeroNotNaN)
{
    for (TimeBaseC t : {TimeBaseC(0, 4, 4), TimeBaseC(120, 0, 4)}) {
        EXPECT_EQ(t.get_ticks_per_second(), 0.0);
        EXPECT_EQ(t.get_seconds_per_tick(), 0.0);
        EXPECT_EQ(t.from_ticks(1000, 1024), 0.0);
        EXPECT_EQ(t.to_ticks(1000, 1024), 0.0);
    }
    EXPECT_EQ(TimeBaseC(120, 4, 4).to_ticks(5, 0), 0.0);
}

} // namespace
