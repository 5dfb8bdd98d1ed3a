#pragma once

#include "modules/fmod/FmodApi.h"

#include "tests/modules/TempDir.h"

#include <string>

namespace test_support {

// fmod.so loaded by path with its exports resolved; the module stays loaded for the process, as
// the player keeps it.
struct FmodExports {
    fmod_api::InitFn Init;
    fmod_api::GetErrorFn GetError;
    fmod_api::CloseFn Close;
    fmod_api::StreamOpenFileFn OpenFile;
    fmod_api::StreamCloseFn StreamClose;
    fmod_api::StreamPlayFn Play;
    fmod_api::StreamSetTimeFn SetTime;
    fmod_api::StreamGetTimeFn GetTime;
    fmod_api::StreamStopFn Stop;
    fmod_api::SetPanFn SetPan;
};
const FmodExports& LoadFmodModule();

// Sends the module's output to a raw PCM file, paced `delayMs` per device buffer.
void UseDiskAudio(const std::string& file, int delayMs);

} // namespace test_support
