#include "startup/fmod/StubTrail.h"

#include "platform/DebugOutput.h"
#include "platform/StateFolder.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

// Pieces are formatted once into a buffer on the stack, which holds every call line and result the
// stubs write; a longer piece is formatted again into one of its own length.
void LogStubCall(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    char buffer[256];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    const char* text = buffer;
    std::vector<char> longer;
    if (length >= 0 && static_cast<std::size_t>(length) >= sizeof buffer) {
        longer.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(longer.data(), longer.size(), format, again);
        text = longer.data();
    }
    va_end(again);
    if (length < 0)
        return;

    platform::DebugOutput(text);
    // Opened once: the clock is read every frame, and each read writes two pieces.
    static platform::StateFile trail("stubs.txt");
    trail.Append(text, static_cast<std::size_t>(length));
}
