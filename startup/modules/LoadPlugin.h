#pragma once

#include "startup/player/DemoPlayer.h"

#include <functional>

namespace platform {
struct Module;
}

// Keeps a module loaded until the process ends, held where leak checkers still see it: its code
// and data are reached until then (descriptors, entry points, the audio module's threads).
void KeepModuleLoaded(platform::Module* module);

// Takes each class descriptor a stock module registers (DemoPlayer::RegisterClassDesc).
using ClassDescSinkC = std::function<void(const PluginClass::ClassDescC*)>;

// Registers the classes of the stock module embedded as the "DLL" resource `name` ("plasma.so"),
// loaded from memory without touching the disk. The module stays loaded until the process ends.
// A missing, broken or incomplete module ends the process: "<name> failed to be loaded.", code 1.
void LoadPluginResource(const char* name, const ClassDescSinkC& registerClass);

// The same for the module file `name`, from the program's folder or else the system's search.
void LoadPluginDll(const char* name, const ClassDescSinkC& registerClass);

// As the player's start-up calls them: the classes go to DemoPlayer::RegisterClassDesc.
inline void LoadPluginResource(const char* name, DemoPlayer& player)
{
    LoadPluginResource(name, [&player](const PluginClass::ClassDescC* desc) { player.RegisterClassDesc(desc); });
}

inline void LoadPluginDll(const char* name, DemoPlayer& player)
{
    LoadPluginDll(name, [&player](const PluginClass::ClassDescC* desc) { player.RegisterClassDesc(desc); });
}
