#pragma once

#include <functional>

namespace platform {

// Shows a modal box with one OK button and returns once it is dismissed. The title and text also
// go to standard error, so a run without a display still says what went wrong; with no display the
// call returns at once, as if OK were pressed.
void ShowMessageBox(const char* title, const char* text);

// Tests install an observer to see every box that was asked for; while one is installed no window
// is shown. Pass an empty function to remove it.
using MessageBoxObserver = std::function<void(const char* title, const char* text)>;
void SetMessageBoxObserver(MessageBoxObserver observer);

} // namespace platform
