#include "startup/fmod/FmodStubs.h"

#include "startup/fmod/FmodBinding.h"
#include "startup/fmod/StubTrail.h"

using fmod_api::Byte;

namespace {

// A byte result prints as its integer value.
template <class Result> Result Logged(Result result)
{
    LogStubCall(" = %d\n", static_cast<int>(result));
    return result;
}

} // namespace

Byte FSOUND_Init(int mixRate, int softwareChannels, unsigned int flags)
{
    LogStubCall("Called: FSOUND_Init(%d, %d, %d)", mixRate, softwareChannels, static_cast<int>(flags));
    return Logged(FmodEntries().init(mixRate, softwareChannels, flags));
}

int FSOUND_GetError()
{
    LogStubCall("Called: FSOUND_GetError()");
    return Logged(FmodEntries().getError());
}

void FSOUND_Close()
{
    // No result to follow, so the line ends here; the next call starts a line of its own.
    LogStubCall("Called: FSOUND_Close()");
    LogStubCall("\n");
    FmodEntries().close();
}

FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* nameOrData, unsigned int mode, int length)
{
    LogStubCall("Called: FSOUND_Stream_OpenFile(" GD_TRAIL_PTR ", %d, %d)", TrailPointer(nameOrData),
                static_cast<int>(mode), length);
    FSOUND_STREAM* stream = FmodEntries().streamOpenFile(nameOrData, mode, length);
    // The result line prints every value in decimal, a stream as its whole address.
    LogStubCall(" = %" PRIdPTR "\n", reinterpret_cast<intptr_t>(stream));
    return stream;
}

Byte FSOUND_Stream_Close(FSOUND_STREAM* stream)
{
    LogStubCall("Called: FSOUND_Stream_Close(" GD_TRAIL_PTR ")", TrailPointer(stream));
    return Logged(FmodEntries().streamClose(stream));
}

int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream)
{
    LogStubCall("Called: FSOUND_Stream_Play(%d, " GD_TRAIL_PTR ")", channel, TrailPointer(stream));
    return Logged(FmodEntries().streamPlay(channel, stream));
}

Byte FSOUND_Stream_SetTime(FSOUND_STREAM* stream, int milliseconds)
{
    LogStubCall("Called: FSOUND_Stream_SetTime(" GD_TRAIL_PTR ", %d)", TrailPointer(stream), milliseconds);
    return Logged(FmodEntries().streamSetTime(stream, milliseconds));
}

int FSOUND_Stream_GetTime(FSOUND_STREAM* stream)
{
    LogStubCall("Called: FSOUND_Stream_GetTime(" GD_TRAIL_PTR ")", TrailPointer(stream));
    return Logged(FmodEntries().streamGetTime(stream));
}

Byte FSOUND_Stream_Stop(FSOUND_STREAM* stream)
{
    LogStubCall("Called: FSOUND_Stream_Stop(" GD_TRAIL_PTR ")", TrailPointer(stream));
    return Logged(FmodEntries().streamStop(stream));
}

// The line names the stream variant, as the trail always has; kept so trails of earlier runs and
// whatever reads them stay comparable.
Byte FSOUND_SetPan(int channel, int pan)
{
    LogStubCall("Called: FSOUND_Stream_SetPan(%d, %d)", channel, pan);
    return Logged(FmodEntries().setPan(channel, pan));
}
