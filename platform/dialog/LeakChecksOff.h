#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

// SDL's video back end and the libraries it loads keep state for the whole process, and unload
// some of those libraries themselves, out of reach of the leak checker's stack traces: a window's
// calls into them are not leak-checked.
struct LeakChecksOff {
#if defined(__SANITIZE_ADDRESS__)
    LeakChecksOff() { __lsan_disable(); }
    ~LeakChecksOff() { __lsan_enable(); }
#else
    ~LeakChecksOff() {} // user-provided, so a scope's guard is not an unused variable
#endif
};

} // namespace platform
