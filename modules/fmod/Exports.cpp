// The module's C interface, under undecorated names: the player binds these by name at run time.

#include "modules/fmod/FmodApi.h"
#include "modules/fmod/Mixer.h"

// Forwards each exported C function to a single Mixer shared by the whole module; the functions
// keep no state and make no checks of their own. Default visibility keeps the symbols findable at
// run time even if the module is built with hidden visibility.
#define FMOD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
fmod_module::Mixer& Output()
{
    // Constructed by whichever export is called first, and only once even if threads race to it,
    // as C++ guarantees for local statics.
    static fmod_module::Mixer mixer;
    return mixer;
}
} // namespace

using fmod_api::Byte;

FMOD_EXPORT Byte FSOUND_Init(int mixRate, int softwareChannels, unsigned int /*flags*/)
{
    // The flags are accepted to match InitFn but have no effect.
    return Output().Init(mixRate, softwareChannels);
}

FMOD_EXPORT int FSOUND_GetError()
{
    return Output().LastError();
}

FMOD_EXPORT void FSOUND_Close()
{
    Output().Close();
}

FMOD_EXPORT FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* nameOrData, unsigned int mode,
                                                  int length)
{
    return Output().Open(nameOrData, mode, length);
}

FMOD_EXPORT Byte FSOUND_Stream_Close(FSOUND_STREAM* stream)
{
    return Output().CloseStream(stream);
}

FMOD_EXPORT int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream)
{
    return Output().Play(channel, stream);
}

FMOD_EXPORT Byte FSOUND_Stream_SetTime(FSOUND_STREAM* stream, int milliseconds)
{
    return Output().SetTime(stream, milliseconds);
}

FMOD_EXPORT int FSOUND_Stream_GetTime(FSOUND_STREAM* stream)
{
    return Output().GetTime(stream);
}

FMOD_EXPORT Byte FSOUND_Stream_Stop(FSOUND_STREAM* stream)
{
    return Output().Stop(stream);
}

FMOD_EXPORT Byte FSOUND_SetPan(int channel, int pan)
{
    return Output().SetPan(channel, pan);
}
