#include "modules/fmod/PlayClock.h"

#include <algorithm>

namespace fmod_module {

void PlayClock::Note(int64_t handed, int64_t buffered, Time now)
{
    noted_ = std::max<int64_t>(0, handed - buffered);
    notedAt_ = now;
    handed_ = handed;
    running_ = true;
}

int64_t PlayClock::Frame(Time now)
{
    if (!running_)
        return last_;
    // Bounded to an hour before the product, which then fits in 64 bits at any rate.
    constexpr int64_t kHourNs = 3600'000'000'000;
    const int64_t since = std::clamp<int64_t>(std::chrono::nanoseconds(now - notedAt_).count(), 0, kHourNs);
    const int64_t advance = std::min(since * rate_ / 1'000'000'000, handed_ - noted_);
    last_ = std::max(last_, noted_ + advance);
    return last_;
}

} // namespace fmod_module
