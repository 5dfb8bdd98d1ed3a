#include "startup/fmod/StubTrail.h"

#include "platform/DebugOutput.h"
#include "platform/StateFolder.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

void LogStubCall(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) {
        va_end(args);
        return;
    }
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);

    platform::DebugOutput(text.data());
    // Opened once: the clock is read every frame, and each read writes two pieces.
    static platform::StateFile trail("stubs.txt");
    trail.Append(text.data(), static_cast<std::size_t>(length));
}
