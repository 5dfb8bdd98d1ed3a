#pragma once

namespace platform {

// The debugger output: text goes to standard error while GLIMMERDUSK_DEBUG is set, else nowhere.
void DebugOutput(const char* text);
bool DebugOutputEnabled();

} // namespace platform
