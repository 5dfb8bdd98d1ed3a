#pragma once

// The C interface of the audio module "fmod.so": argument and result types of its exports, the
// stream modes the player passes and the error codes FSOUND_GetError answers. Header only, so the
// player's binding layer and the module agree on one set of shapes without linking each other.

#include <cstdint>

struct FSOUND_STREAM; // opaque; only the module looks inside

namespace fmod_api {

using Byte = signed char; // the interface's boolean: 1 success, 0 failure

using InitFn = Byte (*)(int mixRate, int softwareChannels, unsigned int flags);
using GetErrorFn = int (*)();
using CloseFn = void (*)();
using SetOutputFn = Byte (*)(int outputType);
using SetBufferSizeFn = Byte (*)(int milliseconds);
using StreamOpenFileFn = FSOUND_STREAM* (*)(const char* nameOrData, unsigned int mode, int length);
using StreamCloseFn = Byte (*)(FSOUND_STREAM* stream);
using StreamPlayFn = int (*)(int channel, FSOUND_STREAM* stream);
using StreamSetTimeFn = Byte (*)(FSOUND_STREAM* stream, int milliseconds);
using StreamGetTimeFn = int (*)(FSOUND_STREAM* stream);
using StreamStopFn = Byte (*)(FSOUND_STREAM* stream);
using SetPanFn = Byte (*)(int channel, int pan);

// Stream modes: only the memory bit changes what the module does; the others describe the
// sample layout the module picks by itself.
constexpr unsigned int kModeFromMemory = 0x8000;

constexpr int kFreeChannel = -1; // Stream_Play: any free channel
constexpr int kPanFull = -1;     // SetPan: both sides at full level, samples unchanged
constexpr int kPanMax = 255;     // 0 is hard left, 255 hard right

enum Error : int {
    kErrNone = 0,
    kErrBusy = 1,          // already initialised
    kErrUninitialized = 2,
    kErrInit = 3,          // no output device
    kErrAllocated = 4,
    kErrPlay = 5,
    kErrOutputFormat = 6,
    kErrCoopLevel = 7,
    kErrCreateBuffer = 8,
    kErrFileNotFound = 9,
    kErrFileFormat = 10,
    kErrFileBad = 11,
    kErrMemory = 12,
    kErrVersion = 13,
    kErrInvalidParam = 14,
    kErrNoEax = 15,
    kErrNoEax2 = 16,
    kErrChannelAlloc = 17,
    kErrRecord = 18,
    kErrMediaPlayer = 19,
};

} // namespace fmod_api
