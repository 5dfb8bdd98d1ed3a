#pragma once

#include "platform/dialog/DialogTemplate.h"

#include <string>
#include <vector>

namespace platform {

// The live state of a dialog's controls, apart from any drawing, so dialog procedures can be
// driven and checked without a display. Operations on an id the dialog lacks do nothing.
class DialogState {
public:
    explicit DialogState(const DialogTemplate& dialog);

    void set_title(std::string title) { title_ = std::move(title); }
    const std::string& title() const { return title_; }

    void check(int id, bool checked);
    bool checked(int id) const;
    void enable(int id, bool enabled);
    bool enabled(int id) const;

    // List boxes: items in insertion order, and the selection (-1 = none).
    void insert_item(int id, int index, std::string text);
    const std::vector<std::string>& items(int id) const;
    void select(int id, int index);
    int selection(int id) const;

    void end(int result);
    bool ended() const { return ended_; }
    int result() const { return result_; }

    struct Control {
        ControlTemplate layout;
        bool enabled = true;
        bool checked = false;
        std::vector<std::string> items;
        int selection = -1;
    };
    const std::vector<Control>& controls() const { return controls_; }

private:
    Control* find(int id);
    const Control* find(int id) const;

    std::string title_;
    std::vector<Control> controls_;
    bool ended_ = false;
    int result_ = 0;
};

// A dialog's procedure: told once when the dialog opens and then of every command (a button
// pressed, a check box toggled, Enter or Esc).
class DialogProc {
public:
    virtual ~DialogProc() = default;
    virtual void init(DialogState& dialog) = 0;
    virtual void command(DialogState& dialog, int id) = 0;
};

// Feeds a click on a control to the dialog as the control's own behaviour plus the command it
// sends: an auto check box toggles first; a list box sends none. Disabled controls do nothing.
void ClickControl(DialogState& dialog, DialogProc& proc, int id);

// Enter and Esc as keys of the dialog: Enter presses the default button while it is enabled.
void PressEnter(DialogState& dialog, DialogProc& proc);
void PressEscape(DialogState& dialog, DialogProc& proc);

} // namespace platform
