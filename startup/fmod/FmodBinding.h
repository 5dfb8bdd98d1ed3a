#pragma once

#include "modules/fmod/FmodApi.h"

#include <functional>

namespace platform {
struct Module;
}

// The audio module's entry points, filled once at start-up by a binder and never cleared. Only the
// call stubs (FmodStubs.h) call through them.
struct FmodEntryPoints {
    fmod_api::StreamCloseFn streamClose;
    fmod_api::StreamOpenFileFn streamOpenFile;
    fmod_api::GetErrorFn getError;
    fmod_api::InitFn init;
    fmod_api::CloseFn close;
    fmod_api::SetOutputFn setOutput;         // bound when present, never called
    fmod_api::StreamPlayFn streamPlay;
    fmod_api::StreamSetTimeFn streamSetTime;
    fmod_api::StreamGetTimeFn streamGetTime;
    fmod_api::StreamStopFn streamStop;
    fmod_api::SetPanFn setPan;
    fmod_api::SetBufferSizeFn setBufferSize; // bound when present, never called
};
FmodEntryPoints& FmodEntries();

// Answers the address a module exports under an (undecorated) name, or null.
using FmodLookup = std::function<void*(const char* name)>;

// Looks the twelve entry points up in binding order and stores them. False when one of the ten
// the stubs call is missing; the two optional ones are stored when present.
bool BindFmod(const FmodLookup& lookup);

// The module loaded by name (disk modes) and the one mapped from the program's resource are the
// same kind of module here; both bind through its exports.
bool BindFmodFromModule(platform::Module* module);
bool BindFmodFromMemory(platform::Module* module);

// Start-up's answer to a failed binding: the "Fatal Error" box and exit code 1.
inline constexpr const char* kFmodBindFailedText = "fmod.so failed to be initialized.";
void ExitUnlessFmodBound(bool bound);
