#pragma once

#include "modules/fmod/Mp3Decoder.h"
#include "modules/fmod/PlayClock.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace fmod_module {

// One opened soundtrack: its decoder, the conversion to the device's rate and stereo layout when
// the file differs, the count of frames handed to the device since the last seek and the clock of
// the audible frame. The mixer calls Pull and the position operations with the audio device locked.
class MusicStream {
public:
    explicit MusicStream(int deviceRate) : deviceRate_(deviceRate), clock_(deviceRate) {}
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    int Open(const char* nameOrData, unsigned int mode, int length); // an error code, 0 on success

    // Writes `frames` stereo frames at the device rate; silence once the data has ended, and the
    // position keeps running through it.
    void Pull(int16_t* out, std::size_t frames);

    // At the end of a device callback, as the buffer goes to the device: the last
    // `deviceBufferFrames` handed over wait in the device's buffer.
    void NoteCallback(int64_t deviceBufferFrames, PlayClock::Time now)
    {
        clock_.Note(framesHanded_, deviceBufferFrames, now);
    }

    bool SeekMs(int milliseconds);
    // The audible position at `now`, to the nearest ms.
    int PositionMs(PlayClock::Time now);

private:
    Mp3Decoder decoder_;
    SDL_AudioStream* convert_ = nullptr;
    std::vector<int16_t> scratch_;
    int deviceRate_;
    int64_t startMs_ = 0;
    int64_t framesHanded_ = 0;
    PlayClock clock_;
    bool ended_ = false;
};

} // namespace fmod_module
