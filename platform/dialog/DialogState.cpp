/*
 * Holds the live state of a dialog built from a template and turns clicks and keys into commands
 * for its procedure. Controls are looked up by id; with an unknown id the setters do nothing and
 * the getters return false, -1 or an empty list. The free functions at the end read this state to
 * decide whether a command is sent, and the procedure receives the dialog so that it can read and
 * change it.
 */
#include "platform/dialog/DialogState.h"

namespace platform {

DialogState::DialogState(const DialogTemplate& dialog) : title_(dialog.title)
{
    for (const ControlTemplate& layout : dialog.controls) {
        Control control;
        control.layout = layout;
        control.enabled = !layout.disabled;
        controls_.push_back(std::move(control));
    }
}

DialogState::Control* DialogState::find(int id)
{
    for (Control& control : controls_)
        if (control.layout.id == id)
            return &control;
    return nullptr;
}

const DialogState::Control* DialogState::find(int id) const
{
    // Shares the search with the non-const version; that one changes nothing, and the result
    // becomes const again on return.
    return const_cast<DialogState*>(this)->find(id);
}

void DialogState::check(int id, bool checked)
{
    if (Control* control = find(id))
        control->checked = checked;
}

bool DialogState::checked(int id) const
{
    const Control* control = find(id);
    return control && control->checked;
}

void DialogState::enable(int id, bool enabled)
{
    if (Control* control = find(id))
        control->enabled = enabled;
}

bool DialogState::enabled(int id) const
{
    const Control* control = find(id);
    return control && control->enabled;
}

void DialogState::insert_item(int id, int index, std::string text)
{
    Control* control = find(id);
    if (!control)
        return;
    // Any index out of range, negative ones included, appends: with three items, both -1 and 7
    // insert at 3.
    if (index < 0 || index > static_cast<int>(control->items.size()))
        index = static_cast<int>(control->items.size());
    control->items.insert(control->items.begin() + index, std::move(text));
}

const std::vector<std::string>& DialogState::items(int id) const
{
    // Gives an unknown id something lasting to refer to, as the function returns a reference.
    static const std::vector<std::string> none;
    const Control* control = find(id);
    return control ? control->items : none;
}

void DialogState::select(int id, int index)
{
    Control* control = find(id);
    if (!control)
        return;
    // Any index without an item clears the selection, so items must be inserted before one of them
    // is selected.
    control->selection = index >= 0 && index < static_cast<int>(control->items.size()) ? index : -1;
}

int DialogState::selection(int id) const
{
    const Control* control = find(id);
    return control ? control->selection : -1;
}

// Only records the end and its result; a later call replaces the result.
void DialogState::end(int result)
{
    ended_ = true;
    result_ = result;
}

void ClickControl(DialogState& dialog, DialogProc& proc, int id)
{
    // Also stops unknown ids, for which enabled returns false.
    if (!dialog.enabled(id))
        return;
    for (const DialogState::Control& control : dialog.controls()) {
        if (control.layout.id != id)
            continue;
        switch (control.layout.kind) {
        case ControlKind::CheckBox:
            // Flipped before the command goes out, so the procedure already reads the new state.
            dialog.check(id, !dialog.checked(id));
            proc.command(dialog, id);
            return;
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton:
            proc.command(dialog, id);
            return;
        // A click on these kinds sends no command.
        case ControlKind::ComboBox:
        case ControlKind::Picture:
            return;
        }
    }
}

void PressEnter(DialogState& dialog, DialogProc& proc)
{
    for (const DialogState::Control& control : dialog.controls())
        if (control.layout.kind == ControlKind::DefaultPushButton) {
            if (control.enabled)
                proc.command(dialog, control.layout.id);
            // Only the first default button counts: if it is disabled, Enter does nothing and no
            // other is tried.
            return;
        }
}

void PressEscape(DialogState& dialog, DialogProc& proc)
{
    // Sent without looking for a control, so Escape works even if the dialog has no cancel button
    // or it is disabled.
    proc.command(dialog, kCommandCancel);
}

} // namespace platform
