#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// The icon a box asks for; SDL draws them as far as its back end does.
enum class MessageBoxIcon { None, Warning, Error };

// Shows a modal box with one OK button and returns once it is dismissed. The title and text also
// go to standard error, so a run without a display still says what went wrong; with no display the
// call returns at once, as if OK were pressed.
//
// The box is shown by a copy of this program started for it alone: SDL's box forks, and a child
// forked from a process with other threads (the loading window's, the audio device's) blocks on
// any lock one of them held at that moment. The copy is single-threaded, so its box cannot.
void ShowMessageBox(const char* title, const char* text, MessageBoxIcon icon);

// Tests install an observer to see every box that was asked for; while one is installed no window
// is shown. Pass nullptr (or {}) to remove it. An observer may leave out the icon.
using MessageBoxObserver = std::function<void(const char* title, const char* text, MessageBoxIcon icon)>;
using MessageBoxTextObserver = std::function<void(const char* title, const char* text)>;
void SetMessageBoxObserver(MessageBoxObserver observer);
void SetMessageBoxObserver(MessageBoxTextObserver observer);
void SetMessageBoxObserver(std::nullptr_t);

} // namespace platform
