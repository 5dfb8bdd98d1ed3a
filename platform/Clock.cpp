/*
 * Serves time from the installed source if there is one, otherwise from the system's monotonic
 * clock in nanoseconds.
 */
#include "platform/Clock.h"

#include <time.h>

#include <utility>

namespace platform {
namespace {

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

CounterSource& Source()
{
    // Built on first use, so it is ready even during static initialization.
    static CounterSource source;
    return source;
}

} // namespace

int64_t ReadCounter()
{
    if (const CounterSource& source = Source())
        return source();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 2 s and 5 ns give 2,000,000,005.
    return static_cast<int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

int64_t CounterFrequency()
{
    return kNanosecondsPerSecond;
}

void SetCounterSource(CounterSource source)
{
    Source() = std::move(source);
}

} // namespace platform
