#pragma once

#include "modules/fmod/FmodApi.h"
#include "modules/fmod/MusicStream.h"

#include <SDL.h>

#include <memory>
#include <vector>

namespace fmod_module {

// The module's one output: an SDL audio device in signed 16-bit stereo, whose callback sums the
// streams playing on its software channels. Every operation records its outcome in LastError.
class Mixer {
public:
    Mixer() = default;
    // Stops the callback before the streams go, should the module be unloaded while playing.
    ~Mixer() { Close(); }
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    fmod_api::Byte Init(int mixRate, int softwareChannels);
    void Close();

    FSOUND_STREAM* Open(const char* nameOrData, unsigned int mode, int length);
    fmod_api::Byte CloseStream(FSOUND_STREAM* stream);
    int Play(int channel, FSOUND_STREAM* stream);
    fmod_api::Byte SetTime(FSOUND_STREAM* stream, int milliseconds);
    int GetTime(FSOUND_STREAM* stream);
    fmod_api::Byte Stop(FSOUND_STREAM* stream);
    fmod_api::Byte SetPan(int channel, int pan);

    int LastError() const { return error_; }

private:
    struct Channel {
        MusicStream* stream = nullptr;
        int pan = fmod_api::kPanFull;
    };

    static void SDLCALL Callback(void* self, Uint8* out, int bytes);
    void Mix(int16_t* out, std::size_t frames);

    // The stream behind a handle; null, with the error recorded, before Init or for a handle
    // that is not one of ours.
    MusicStream* Find(FSOUND_STREAM* stream);
    bool Ready();
    // Records `error` (kErrNone on success) for LastError and passes `result` through.
    template <class T> T Outcome(int error, T result)
    {
        error_ = error;
        return result;
    }
    void Detach(MusicStream* stream);

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
    int bufferFrames_ = 0;
    int error_ = fmod_api::kErrNone;
    std::vector<std::unique_ptr<MusicStream>> streams_;
    std::vector<Channel> channels_;
    std::vector<int32_t> sum_;    // callback scratch, sized once at Init
    std::vector<int16_t> source_;
};

} // namespace fmod_module
