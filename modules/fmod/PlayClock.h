#pragma once

#include <chrono>
#include <cstdint>

namespace fmod_module {

// A stream's audible frame. Each device callback notes where the device stands: the frames handed
// over in all and how many of them still wait in its buffer. Between callbacks the audible frame
// advances from the last note at the sample rate, so a reading between two buffers falls between
// them instead of repeating the first. It never passes the frames handed over and never goes back.
class PlayClock {
public:
    using Time = std::chrono::steady_clock::time_point;

    explicit PlayClock(int rate) : rate_(rate) {}

    // Back to frame 0 with nothing handed over, as after a seek.
    void Restart() { *this = PlayClock(rate_); }

    void Note(int64_t handed, int64_t buffered, Time now);
    int64_t Frame(Time now);

private:
    int rate_;
    int64_t noted_ = 0; // audible at the last note
    Time notedAt_{};
    int64_t handed_ = 0;
    int64_t last_ = 0; // the last frame reported
    bool running_ = false;
};

} // namespace fmod_module
