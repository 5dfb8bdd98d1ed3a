/*
 * Derives both tick rates once, at construction, so a new tempo needs a new object.
 */
#include "kit/core/TimeBaseC.h"

TimeBaseC::TimeBaseC(double bpm, int32_t timing_a, int32_t timing_b)
    : m_bpm(bpm),
      m_timing_a(timing_a),
      m_timing_b(timing_b),
      m_ticks_per_second(256.0 * bpm * timing_a / 60.0),
      m_seconds_per_tick(m_ticks_per_second != 0.0 ? 1.0 / m_ticks_per_second : 0.0)
{
}

double TimeBaseC::to_ticks(double value, double per_second) const
{
    // At 2048 ticks per second, 15 units counted 30 a second last half a second, or 1024 ticks.
    return per_second != 0.0 ? value / per_second * m_ticks_per_second : 0.0;
}

double TimeBaseC::from_ticks(double ticks, double per_second) const
{
    return ticks * m_seconds_per_tick * per_second;
}
