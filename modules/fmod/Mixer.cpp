/*
 * Mixes MP3 streams into one SDL output device. Callers' threads look a handle up with Find, then
 * change the shared channels_ and streams_ under DeviceLock, while SDL's audio thread runs
 * Callback, which has Mix pull from each stream on a channel and then notes the time for its
 * clock. Init must succeed before the other operations, which otherwise fail with
 * kErrUninitialized. An opened stream stays silent until Play puts it on a channel, and streams_
 * owns it until CloseStream or Close.
 */
#include "modules/fmod/Mixer.h"

#include <algorithm>
#include <chrono>

namespace fmod_module {

using namespace fmod_api;

namespace {
constexpr int kDeviceBufferFrames = 1024;
constexpr int kMaxSoftwareChannels = 1024;

// Holds the device's lock, so the callback never sees a stream half changed.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

// The handle is the stream's own address under another type. Find only compares it with the open
// streams and never dereferences it, so an unknown pointer is rejected.
FSOUND_STREAM* Handle(MusicStream* stream)
{
    return reinterpret_cast<FSOUND_STREAM*>(stream);
}
} // namespace

Byte Mixer::Init(int mixRate, int softwareChannels)
{
    // A second Init leaves the running device alone; Close must come first to change the rate or
    // channel count.
    if (device_)
        return Outcome<Byte>(kErrBusy, 0);
    if (mixRate < 4000 || mixRate > 192000 || softwareChannels < 1 ||
        softwareChannels > kMaxSoftwareChannels)
        return Outcome<Byte>(kErrInvalidParam, 0);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return Outcome<Byte>(kErrInit, 0);

    SDL_AudioSpec want{};
    want.freq = mixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceBufferFrames;
    want.callback = &Mixer::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to the hardware, so the callback always speaks `want`.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // SDL counts subsystem starts, so the one above is undone here on failure and otherwise by
    // Close.
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Outcome<Byte>(kErrInit, 0);
    }
    // SDL opens a device paused, so these fields can be filled without the lock. Unpausing has to
    // stay last, as the callback uses them all.
    rate_ = mixRate;
    bufferFrames_ = have.samples;
    channels_.assign(static_cast<std::size_t>(softwareChannels), Channel{});
    sum_.assign(static_cast<std::size_t>(kDeviceBufferFrames) * 2, 0);
    source_.assign(sum_.size(), 0);
    device_ = device;
    SDL_PauseAudioDevice(device_, 0);
    return Outcome<Byte>(kErrNone, 1);
}

void Mixer::Close()
{
    if (!device_)
        return;
    // The device goes first: afterwards no callback can run, and the streams can be freed without
    // a lock.
    SDL_CloseAudioDevice(device_); // waits for the callback to finish
    device_ = 0;
    channels_.clear();
    streams_.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    error_ = kErrNone;
}

// Records only the failure. On success error_ keeps its old value until the caller reports its own
// outcome.
bool Mixer::Ready()
{
    if (device_)
        return true;
    error_ = kErrUninitialized;
    return false;
}

MusicStream* Mixer::Find(FSOUND_STREAM* stream)
{
    if (!Ready())
        return nullptr;
    for (const auto& s : streams_)
        if (Handle(s.get()) == stream)
            return s.get();
    error_ = kErrInvalidParam;
    return nullptr;
}

// Callers hold the device lock. The whole channel is reset, so its pan returns to kPanFull as
// well.
void Mixer::Detach(MusicStream* stream)
{
    for (Channel& c : channels_)
        if (c.stream == stream)
            c = Channel{};
}

FSOUND_STREAM* Mixer::Open(const char* nameOrData, unsigned int mode, int length)
{
    if (!Ready())
        return nullptr;
    // Opening scans the whole file, so it is done before taking the lock; the callback would
    // otherwise stall for that long.
    auto stream = std::make_unique<MusicStream>(rate_);
    if (int err = stream->Open(nameOrData, mode, length))
        return Outcome<FSOUND_STREAM*>(err, nullptr);
    MusicStream* s = stream.get();
    {
        DeviceLock lock(device_);
        streams_.push_back(std::move(stream));
    }
    return Outcome(kErrNone, Handle(s));
}

Byte Mixer::CloseStream(FSOUND_STREAM* stream)
{
    MusicStream* s = Find(stream);
    if (!s)
        return 0;
    DeviceLock lock(device_);
    // Channels hold plain pointers, so they must let go of the stream before the erase destroys
    // it, all under one lock.
    Detach(s);
    std::erase_if(streams_, [s](const auto& p) { return p.get() == s; });
    return Outcome<Byte>(kErrNone, 1);
}

int Mixer::Play(int channel, FSOUND_STREAM* stream)
{
    MusicStream* s = Find(stream);
    if (!s)
        return -1;
    if (channel < kFreeChannel || channel >= static_cast<int>(channels_.size()))
        return Outcome(kErrInvalidParam, -1);
    DeviceLock lock(device_);
    // Detaching before the search also frees the stream's old channel, so replaying a stream finds
    // a place even when all channels were taken.
    Detach(s); // a stream plays on one channel at a time
    if (channel == kFreeChannel) {
        auto free = std::find_if(channels_.begin(), channels_.end(),
                                 [](const Channel& c) { return c.stream == nullptr; });
        if (free == channels_.end())
            return Outcome(kErrChannelAlloc, -1);
        channel = static_cast<int>(free - channels_.begin());
    }
    // Replaces whatever stream held the channel, which stays open, and resets the pan, so SetPan
    // has to follow Play. Nothing rewinds here: a stopped stream goes on from where its decoder
    // stands.
    channels_[static_cast<std::size_t>(channel)] = Channel{s, kPanFull};
    return Outcome(kErrNone, channel);
}

Byte Mixer::SetTime(FSOUND_STREAM* stream, int milliseconds)
{
    MusicStream* s = Find(stream);
    if (!s)
        return 0;
    if (milliseconds < 0)
        return Outcome<Byte>(kErrInvalidParam, 0);
    DeviceLock lock(device_);
    return s->SeekMs(milliseconds) ? Outcome<Byte>(kErrNone, 1) : Outcome<Byte>(kErrInvalidParam, 0);
}

// Returns 0 on failure too; LastError tells that from a stream at its start.
int Mixer::GetTime(FSOUND_STREAM* stream)
{
    MusicStream* s = Find(stream);
    if (!s)
        return 0;
    DeviceLock lock(device_);
    // The time is read with the lock held, so it can't be older than the callback's last note.
    return Outcome(kErrNone, s->PositionMs(std::chrono::steady_clock::now()));
}

Byte Mixer::Stop(FSOUND_STREAM* stream)
{
    MusicStream* s = Find(stream);
    if (!s)
        return 0;
    DeviceLock lock(device_);
    Detach(s);
    return Outcome<Byte>(kErrNone, 1);
}

Byte Mixer::SetPan(int channel, int pan)
{
    if (!Ready())
        return 0;
    if (channel < 0 || channel >= static_cast<int>(channels_.size()) || pan < kPanFull ||
        pan > kPanMax)
        return Outcome<Byte>(kErrInvalidParam, 0);
    DeviceLock lock(device_);
    channels_[static_cast<std::size_t>(channel)].pan = pan;
    return Outcome<Byte>(kErrNone, 1);
}

void SDLCALL Mixer::Callback(void* self, Uint8* out, int bytes)
{
    auto* mixer = static_cast<Mixer*>(self);
    auto* samples = reinterpret_cast<int16_t*>(out);
    std::size_t frames = static_cast<std::size_t>(bytes) / (2 * sizeof(int16_t));
    const std::size_t chunk = mixer->sum_.size() / 2;
    // A request larger than the scratch buffers is mixed in pieces: 2500 frames go as 1024, 1024
    // and 452.
    while (frames > 0) {
        const std::size_t n = std::min(frames, chunk);
        mixer->Mix(samples, n);
        samples += n * 2;
        frames -= n;
    }
    // The buffer goes to the device now: all it was handed but this buffer has been heard.
    const auto now = std::chrono::steady_clock::now();
    for (const Channel& c : mixer->channels_)
        if (c.stream)
            c.stream->NoteCallback(mixer->bufferFrames_, now);
}

// Sums every playing stream in 32 bits and clips once; a lone stream at full pan passes through
// sample for sample.
void Mixer::Mix(int16_t* out, std::size_t frames)
{
    std::fill_n(sum_.begin(), frames * 2, 0);
    for (const Channel& c : channels_) {
        if (!c.stream)
            continue;
        c.stream->Pull(source_.data(), frames);
        float left = 1.0f;
        float right = 1.0f;
        if (c.pan != kPanFull) {
            // The side panned towards stays at full gain while the other fades: pan 0 gives 1 and
            // 0, a quarter of kPanMax gives 1 and 0.5, the middle gives 1 and 1.
            left = std::min(1.0f, static_cast<float>(kPanMax - c.pan) * 2.0f / kPanMax);
            right = std::min(1.0f, static_cast<float>(c.pan) * 2.0f / kPanMax);
        }
        for (std::size_t i = 0; i < frames; ++i) {
            // Gains never exceed 1, so even 1024 channels at 32768 reach only about 33.6 million,
            // far inside 32 bits.
            sum_[2 * i] += static_cast<int32_t>(source_[2 * i] * left);
            sum_[2 * i + 1] += static_cast<int32_t>(source_[2 * i + 1] * right);
        }
    }
    for (std::size_t i = 0; i < frames * 2; ++i)
        out[i] = static_cast<int16_t>(std::clamp<int32_t>(sum_[i], INT16_MIN, INT16_MAX));
}

} // namespace fmod_module
