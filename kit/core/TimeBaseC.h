#pragma once

#include <cstdint>

// Converts between the document's ticks and other units. Ticks per second = 256 x bpm x timing A
// / 60 (2048 at 120 bpm and timing A 4). A copyable value: plug-ins keep copies of it.
class TimeBaseC
{
public:
    TimeBaseC(double bpm, int32_t timing_a, int32_t timing_b);

    double get_bpm() const { return m_bpm; }
    int32_t get_timing_a() const { return m_timing_a; }
    int32_t get_timing_b() const { return m_timing_b; }
    double get_ticks_per_second() const { return m_ticks_per_second; }
    // 0 when there are no ticks (bpm or timing A of 0), so conversions never divide by zero.
    double get_seconds_per_tick() const { return m_seconds_per_tick; }

    // value / per_second x ticks per second: a value counted per_second times a second, in ticks.
    double to_ticks(double value, double per_second) const;
    // ticks / ticks per second x per_second; 0 when a tick has no length.
    double from_ticks(double ticks, double per_second) const;

    void set_run_flag(int32_t flag) { m_run_flag = flag; }
    int32_t get_run_flag() const { return m_run_flag; }

private:
    double m_bpm;
    int32_t m_timing_a;
    int32_t m_timing_b;
    double m_ticks_per_second;
    double m_seconds_per_tick;
    int32_t m_run_flag = 0;
};
