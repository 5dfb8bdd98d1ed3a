#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// The high-resolution counter: a monotonic count that never jumps with the wall clock.
int64_t ReadCounter();
// Counts per second of ReadCounter.
int64_t CounterFrequency();

// Tests drive the counter by hand; while a source is set, ReadCounter answers it (at the same
// frequency). Pass an empty function to return to the real counter.
using CounterSource = std::function<int64_t()>;
void SetCounterSource(CounterSource source);

} // namespace platform
