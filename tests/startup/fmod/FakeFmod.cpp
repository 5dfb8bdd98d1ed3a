/*
 * Stands in for the audio library with plain functions that share one FakeFmod through a global
 * pointer. BindFakeFmod sets that pointer and gives the real binder a name lookup over these
 * functions, so calls made through the bound entries land here. Most of them add a text line to
 * calls and return what the test has set.
 */
#include "tests/startup/fmod/FakeFmod.h"

#include "startup/fmod/FmodBinding.h"

#include <map>

namespace test_support {
namespace {

// Borrowed, not owned: the fake bound last must stay alive for as long as its entry points may be
// called.
FakeFmod* g_fake = nullptr;

using fmod_api::Byte;

Byte Init(int, int, unsigned)
{
    g_fake->calls.push_back("Init");
    return g_fake->initResult;
}
int GetError()
{
    g_fake->calls.push_back("GetError");
    return g_fake->error;
}
void Close()
{
    g_fake->calls.push_back("Close");
}
FSOUND_STREAM* OpenFile(const char* nameOrData, unsigned mode, int)
{
    g_fake->calls.push_back("OpenFile " + std::to_string(mode));
    // In memory mode the pointer is data, not a terminated name, so it is neither read nor
    // recorded.
    if (mode & fmod_api::kModeFromMemory)
        return g_fake->stream;
    // Recorded before the lookup, so names that fail to open are listed too.
    g_fake->openedNames.emplace_back(nameOrData);
    return g_fake->openableNames.count(nameOrData) ? g_fake->stream : nullptr;
}
Byte StreamClose(FSOUND_STREAM*)
{
    g_fake->calls.push_back("StreamClose");
    return 1;
}
int Play(int channel, FSOUND_STREAM*)
{
    g_fake->calls.push_back("Play " + std::to_string(channel));
    return g_fake->channel;
}
Byte SetTime(FSOUND_STREAM*, int ms)
{
    g_fake->calls.push_back("SetTime " + std::to_string(ms));
    return 1;
}
int GetTime(FSOUND_STREAM*)
{
    g_fake->calls.push_back("GetTime");
    return g_fake->time;
}
Byte Stop(FSOUND_STREAM*)
{
    g_fake->calls.push_back("Stop");
    return 1;
}
Byte SetPan(int channel, int pan)
{
    g_fake->calls.push_back("SetPan " + std::to_string(channel) + " " + std::to_string(pan));
    return 1;
}
// Leaves no entry in calls, like SetBufferSize below, so expected call lists don't mention either.
Byte SetOutput(int)
{
    return 1;
}
Byte SetBufferSize(int)
{
    return 1;
}

void* Address(auto fn)
{
    return reinterpret_cast<void*>(fn);
}

} // namespace

bool BindFakeFmod(FakeFmod& fake, const std::set<std::string>& missing)
{
    // Set even when the binding below fails.
    g_fake = &fake;
    const std::map<std::string, void*> exports = {
        {"FSOUND_Init", Address(&Init)},
        {"FSOUND_GetError", Address(&GetError)},
        {"FSOUND_Close", Address(&Close)},
        {"FSOUND_SetOutput", Address(&SetOutput)},
        {"FSOUND_SetBufferSize", Address(&SetBufferSize)},
        {"FSOUND_Stream_OpenFile", Address(&OpenFile)},
        {"FSOUND_Stream_Close", Address(&StreamClose)},
        {"FSOUND_Stream_Play", Address(&Play)},
        {"FSOUND_Stream_SetTime", Address(&SetTime)},
        {"FSOUND_Stream_GetTime", Address(&GetTime)},
        {"FSOUND_Stream_Stop", Address(&Stop)},
        {"FSOUND_SetPan", Address(&SetPan)},
    };
    return BindFmod([&](const char* name) -> void* {
        auto it = exports.find(name);
        // Names in missing are answered with null, just as names the table doesn't have.
        return it == exports.end() || missing.count(name) ? nullptr : it->second;
    });
}

} // namespace test_support
