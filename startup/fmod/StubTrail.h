#pragma once

#include <cinttypes>
#include <cstdint>

// The trail of calls into the audio module: every piece goes to the debugger output and is
// appended to "stubs.txt" in the state folder. When that file cannot be written the piece still
// reaches the debugger output.
void LogStubCall(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Pointer arguments in the trail print in full: 16 upper-case hex digits, no prefix, null as zeros.
#define GD_TRAIL_PTR "%016" PRIXPTR
inline uintptr_t TrailPointer(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}
