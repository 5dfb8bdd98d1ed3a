/*
 * Turns a decoded MP3 into stereo frames at the device's rate and tracks its audible position.
 * Open picks the source and creates a converter only if the format differs; Pull then reads the
 * decoder directly or through that converter. SeekMs resets decoder, converter, frame count and
 * clock together, and PositionMs adds the clock's progress to the last seek target.
 */
#include "modules/fmod/MusicStream.h"

#include "modules/fmod/FmodApi.h"

#include <algorithm>
#include <cstring>

namespace fmod_module {

using namespace fmod_api;

namespace {
constexpr std::size_t kDecodeChunkFrames = 1152; // one MPEG-1 layer III frame
constexpr int kOutputChannels = 2;
} // namespace

MusicStream::~MusicStream()
{
    if (convert_)
        SDL_FreeAudioStream(convert_);
}

int MusicStream::Open(const char* nameOrData, unsigned int mode, int length)
{
    if (!nameOrData)
        return kErrInvalidParam;
    int err = kErrNone;
    // The mode decides whether nameOrData is a data block of `length` bytes or a path, for which
    // length is ignored.
    if (mode & kModeFromMemory) {
        if (length <= 0)
            return kErrInvalidParam;
        err = decoder_.OpenMemory(nameOrData, static_cast<std::size_t>(length));
    } else {
        err = decoder_.OpenFile(nameOrData);
    }
    if (err)
        return err;
    if (decoder_.Rate() != deviceRate_ || decoder_.Channels() != kOutputChannels) {
        convert_ = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(decoder_.Channels()),
                                      decoder_.Rate(), AUDIO_S16SYS, kOutputChannels, deviceRate_);
        if (!convert_)
            return kErrFileFormat;
    }
    scratch_.resize(kDecodeChunkFrames * static_cast<std::size_t>(decoder_.Channels()));
    return kErrNone;
}

void MusicStream::Pull(int16_t* out, std::size_t frames)
{
    const std::size_t frameBytes = sizeof(int16_t) * kOutputChannels;
    std::size_t got = 0;
    if (!convert_) {
        got = ended_ ? 0 : decoder_.Read(out, frames);
        // Once set, ended_ keeps the decoder from being read again until a seek clears it.
        ended_ = ended_ || got < frames;
    } else {
        const int wanted = static_cast<int>(frames * frameBytes);
        while (!ended_ && SDL_AudioStreamAvailable(convert_) < wanted) {
            const std::size_t n = decoder_.Read(scratch_.data(), kDecodeChunkFrames);
            if (n > 0)
                SDL_AudioStreamPut(convert_, scratch_.data(),
                                   static_cast<int>(n * sizeof(int16_t)) * decoder_.Channels());
            // A short read means the end. The flush releases the samples the converter holds back
            // while waiting for more input.
            if (n < kDecodeChunkFrames) {
                ended_ = true;
                SDL_AudioStreamFlush(convert_);
            }
        }
        const int bytes = SDL_AudioStreamGet(convert_, out, wanted);
        got = bytes > 0 ? static_cast<std::size_t>(bytes) / frameBytes : 0;
    }
    std::memset(out + got * kOutputChannels, 0, (frames - got) * frameBytes);
    framesHanded_ += static_cast<int64_t>(frames);
}

bool MusicStream::SeekMs(int milliseconds)
{
    if (milliseconds < 0)
        return false;
    // Uses the file's rate, as the decoder sits before the conversion: 1500 ms at 44100 Hz is
    // frame 66150.
    const int64_t frame = static_cast<int64_t>(milliseconds) * decoder_.Rate() / 1000;
    if (!decoder_.SeekFrame(frame))
        return false;
    // Audio already converted from the old position would otherwise play first.
    if (convert_)
        SDL_AudioStreamClear(convert_);
    startMs_ = milliseconds;
    framesHanded_ = 0;
    clock_.Restart();
    ended_ = false;
    return true;
}

int MusicStream::PositionMs(PlayClock::Time now)
{
    // Adding half the rate rounds to nearest: 464 frames at 44100 Hz are 10.52 ms and give 11.
    const int64_t ms = startMs_ + (clock_.Frame(now) * 1000 + deviceRate_ / 2) / deviceRate_;
    return static_cast<int>(std::min<int64_t>(ms, INT32_MAX));
}

} // namespace fmod_module
