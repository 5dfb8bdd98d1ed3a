#pragma once

#include <functional>

// Shows `text` in a box titled "Fatal Error", then ends the process through the normal exit with
// `code`. Callers format the text themselves (at most 512 bytes by convention).
[[noreturn]] void FatalError(const char* text, int code);

// Runs once, before the box, in the first FatalError: the loading window registers the ending and
// joining of its thread here, so no thread of ours is left running while static destructors run
// and the box is not hidden behind the loading window. Pass an empty function to remove it.
void SetFatalErrorShutdown(std::function<void()> shutdown);
