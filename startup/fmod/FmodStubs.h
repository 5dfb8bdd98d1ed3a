#pragma once

#include "modules/fmod/FmodApi.h"

// The program's only way into the audio module: each stub writes its call line to the trail,
// calls the bound entry point, writes " = " and the result, and returns the result unchanged.
// FSOUND_Close writes its call line and ends the line.
fmod_api::Byte FSOUND_Init(int mixRate, int softwareChannels, unsigned int flags);
int FSOUND_GetError();
void FSOUND_Close();
FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* nameOrData, unsigned int mode, int length);
fmod_api::Byte FSOUND_Stream_Close(FSOUND_STREAM* stream);
int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream);
fmod_api::Byte FSOUND_Stream_SetTime(FSOUND_STREAM* stream, int milliseconds);
int FSOUND_Stream_GetTime(FSOUND_STREAM* stream);
fmod_api::Byte FSOUND_Stream_Stop(FSOUND_STREAM* stream);
fmod_api::Byte FSOUND_SetPan(int channel, int pan);
