#pragma once

#include "modules/fmod/Mp3Decoder.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace fmod_module {

// One opened soundtrack: its decoder, the conversion to the device's rate and stereo layout when
// the file differs, and the count of frames handed to the device since the last seek. The mixer
// calls Pull and the position operations with the audio device locked.
class MusicStream {
public:
    explicit MusicStream(int deviceRate) : deviceRate_(deviceRate) {}
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    int Open(const char* nameOrData, unsigned int mode, int length); // an error code, 0 on success

    // Writes `frames` stereo frames at the device rate; silence once the data has ended, and the
    // position keeps running through it.
    void Pull(int16_t* out, std::size_t frames);

    bool SeekMs(int milliseconds);
    // The position in ms: frames handed over, less those still waiting in the device's buffer.
    int PositionMs(int64_t deviceBufferFrames) const;

private:
    Mp3Decoder decoder_;
    SDL_AudioStream* convert_ = nullptr;
    std::vector<int16_t> scratch_;
    int deviceRate_;
    int64_t startMs_ = 0;
    int64_t framesHanded_ = 0;
    bool ended_ = false;
};

} // namespace fmod_module
