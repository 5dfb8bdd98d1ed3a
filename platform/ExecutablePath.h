#pragma once

#include <string>

namespace platform {

// The running program's file (from /proc/self/exe) and the folder holding it, without a trailing
// '/'; empty when the system does not say.
std::string ExecutablePath();
std::string ExecutableDirectory();

} // namespace platform
