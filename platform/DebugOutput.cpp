/*
 * Writes diagnostics to standard error when the environment asks for them.
 */
#include "platform/DebugOutput.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

bool DebugOutputEnabled()
{
    // Looked up per call; even an empty value enables output.
    return std::getenv("GLIMMERDUSK_DEBUG") != nullptr;
}

void DebugOutput(const char* text)
{
    if (text && DebugOutputEnabled()) {
        std::fputs(text, stderr);
        std::fflush(stderr);
    }
}

} // namespace platform
