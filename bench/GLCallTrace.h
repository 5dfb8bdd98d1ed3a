#pragma once
// A record of OpenGL calls, for the frame benchmark's check build: the program defines the entry
// points the renderer and the plain programs call, notes each call with its arguments while a
// recording is on and hands it on to the driver.

#include <string>
#include <vector>

namespace GLCallTrace {

void Start();
// The calls since Start, one line each: the name and the arguments (arrays by their values, data
// pointers by address).
std::vector<std::string> Stop();
// The address of an extension entry point: its recording stand-in where there is one, otherwise
// the window system's.
void* Lookup(const char* name);

}  // namespace GLCallTrace
