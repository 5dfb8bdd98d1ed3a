// The soundtrack and the show clock: the show's time is the music's play position, or the
// high-resolution counter when there is no music.

#include "startup/player/DemoPlayer.h"

#include "kit/core/CompositionC.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"
#include "startup/fmod/FmodStubs.h"

#include <cstdarg>
#include <cstdio>

namespace {

constexpr int kMixRate = 44100;
constexpr int kSoftwareChannels = 32;
constexpr unsigned kModeFromMemory = 0x802B;
constexpr unsigned kModeByName = 0x2B;
constexpr unsigned kModeByNameRetry = 0x2002B;

// The audio library's state for the run; cleared only once it has been closed.
bool g_fmod_initialised = false;
FSOUND_STREAM* g_music_stream = nullptr;
int32_t g_music_channel = 0;

const char* FmodErrorText(int code)
{
    static const char* const kTexts[] = {
        "No errors",
        "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.",
        "This command failed because FSOUND_Init was not called",
        "Error initializing output device.",
        "The output device is already in use and cannot be reused.",
        "Playing the sound failed.",
        "Soundcard does not support the features needed for this soundsystem (16bit stereo output)",
        "Error setting cooperative level for hardware.",
        "Error creating hardware sound buffer.",
        "File not found",
        "Unknown file format",
        "Error loading file",
        "Not enough memory ",
        "The version number of this file format is not supported",
        "An invalid parameter was passed to this function",
        "Tried to use an EAX command on a non EAX enabled channel or output.",
        "Tried to use an advanced EAX2 command on a non EAX2 enabled channel or output.",
        "Failed to allocate a new channel",
        "Recording not supported on this device",
        "Required Mediaplayer codec is not installed",
    };
    constexpr int count = static_cast<int>(sizeof kTexts / sizeof kTexts[0]);
    return code >= 0 && code < count ? kTexts[code] : "Unknown error";
}

// File name and extension; documents may carry either separator.
const char* BareName(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    return name;
}

bool MusicPlaying()
{
    return g_fmod_initialised && g_music_stream;
}

} // namespace

bool DemoPlayer::InitMusic()
{
    if (!FSOUND_Init(kMixRate, kSoftwareChannels, 0)) {
        platform::ShowMessageBox("FMOD Error", FmodErrorText(FSOUND_GetError()), platform::MessageBoxIcon::Error);
        return false;
    }
    g_fmod_initialised = true;

    if (m_music_data) {
        DebugPrint("load music data from memory\n");
        g_music_stream = FSOUND_Stream_OpenFile(static_cast<const char*>(m_music_data),
                                                kModeFromMemory, m_music_size);
        return g_music_stream != nullptr;
    }
    if (m_music_file_name.empty())
        return true;
    if (g_music_stream) {
        FSOUND_Stream_Close(g_music_stream);
        g_music_stream = nullptr;
    }
    const char* name = m_music_file_name.c_str();
    g_music_stream = FSOUND_Stream_OpenFile(name, kModeByName, 0);
    if (!g_music_stream)
        g_music_stream = FSOUND_Stream_OpenFile(BareName(name), kModeByNameRetry, 0);
    return g_music_stream != nullptr;
}

void DemoPlayer::StartMusic()
{
    if (MusicPlaying()) {
        FSOUND_Stream_SetTime(g_music_stream, 0);
        g_music_channel = FSOUND_Stream_Play(-1, g_music_stream);
        FSOUND_SetPan(g_music_channel, -1);
        return;
    }
    m_start_tick = 0;
    m_ticks_per_second = m_composition ? m_composition->get_timing_a() * m_composition->get_bpm() * 256.0 / 60.0
                                       : 0.0;
    // A tempo of 0 has no ticks to convert; the counter then starts at its own zero.
    const double offset_ms = m_ticks_per_second > 0.0 ? m_start_tick * 1000.0 / m_ticks_per_second : 0.0;
    m_start_time_ms = GetTimeMs() - static_cast<int32_t>(offset_ms);
}

int32_t DemoPlayer::GetTime()
{
    if (MusicPlaying())
        return FSOUND_Stream_GetTime(g_music_stream);
    // Modulo 2^32, so the counter's wrap in 32 bits does not show in the difference.
    return static_cast<int32_t>(static_cast<uint32_t>(GetTimeMs()) - static_cast<uint32_t>(m_start_time_ms));
}

void DemoPlayer::StopMusic()
{
    if (g_music_stream)
        FSOUND_Stream_Stop(g_music_stream);
}

void DemoPlayer::ShutdownMusic()
{
    if (!g_fmod_initialised)
        return;
    if (g_music_stream)
        FSOUND_Stream_Close(g_music_stream);
    FSOUND_Close();
    // The library is gone, and with it the stream: keep no handle into it.
    g_fmod_initialised = false;
    g_music_stream = nullptr;
    g_music_channel = 0;
}

int32_t GetTimeMs()
{
    const int64_t counter = platform::ReadCounter();
    const int64_t frequency = platform::CounterFrequency();
    // Whole seconds and the rest apart, so the product cannot overflow 64 bits.
    const int64_t ms = counter / frequency * 1000 + counter % frequency * 1000 / frequency;
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

void DebugPrint(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    platform::DebugOutput(text);
}
