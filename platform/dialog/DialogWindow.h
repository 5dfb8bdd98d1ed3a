#pragma once

#include "platform/dialog/DialogState.h"

#include <functional>
#include <memory>

namespace platform {

// Brings up the display for the rest of the process; false when no display can be reached.
// Dialogs and the show's window share it.
bool InitDisplay();

// True when the display brought up shows its windows on a screen. SDL falls back to drivers that
// draw nowhere (offscreen, dummy) when no server can be reached; a dialog there would wait for an
// answer nobody can give.
bool DisplayIsSeen();

// Shows the dialog and runs it until its procedure ends it; returns the result it ended with, or
// -1 when the dialog's window cannot be made.
int RunModalDialog(const DialogTemplate& dialog, DialogProc& proc);

// A dialog that stays up while its thread does other work; the thread calls pump() to keep it
// drawn. Every call, from open() to the destructor, belongs to the one thread that opened it.
class ModelessDialog {
public:
    ModelessDialog();
    ~ModelessDialog();
    ModelessDialog(const ModelessDialog&) = delete;
    ModelessDialog& operator=(const ModelessDialog&) = delete;

    // False when the window cannot be made, or when `abandon`, asked between the steps of making
    // it, says it is no longer wanted.
    bool open(const DialogTemplate& dialog, const std::function<bool()>& abandon = {});
    DialogState* state();
    // Handles the window's waiting events and draws it once.
    void pump();
    void close();

    struct Window; // the window and its drawing, shared with RunModalDialog

private:
    std::unique_ptr<Window> window_;
    std::unique_ptr<DialogState> state_;
};

} // namespace platform
