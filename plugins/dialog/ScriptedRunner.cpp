/*
 * Plays prepared steps and answers into dialogs in place of a person. A run opens the form, keeps
 * a copy of it, then feeds steps to the dialog until it ends or the steps run out. The choosers
 * hand back listed answers in call order.
 */
#include "plugins/dialog/ScriptedRunner.h"

#include "plugins/dialog/LayoutDialog.h"

#include <algorithm>

int ScriptedDialogRunner::run(LayoutDialog& dialog)
{
    if (unavailable)
        return -1;
    platform::Form& form = dialog.form();
    dialog.opened(form);
    shown.push_back(form);
    while (!dialog.ended() && m_next < m_steps.size()) {
        // The position outlives the run, so a second dialog goes on with the steps the first one
        // left.
        const Step& step = m_steps[m_next++];
        platform::FormControl* control = form.find(step.id);
        switch (step.action) {
        case Step::Click:
            dialog.clicked(form, step.id);
            break;
        case Step::Type:
            if (control)
                control->text = step.text;
            dialog.focus_lost(form, step.id);
            break;
        case Step::Toggle:
            // The state flips before the click is sent, so the dialog's handler sees the new one.
            if (control)
                control->checked = !control->checked;
            dialog.clicked(form, step.id);
            break;
        case Step::Select:
            if (control)
                control->selection = step.value;
            break;
        case Step::SetDate:
            if (control)
                std::copy(step.date, step.date + 6, control->date);
            break;
        case Step::Close:
            dialog.closed(form);
            break;
        }
    }
    if (!dialog.ended())
        dialog.closed(form);
    return dialog.result();
}

bool ScriptedFileChooser::choose(const FileRequest& request, std::string& path)
{
    const std::string* answer = next(request);
    if (!answer || answer->empty())
        return false;
    path = *answer;
    return true;
}

bool ScriptedColourChooser::choose(platform::ColourRequest& request)
{
    const std::optional<uint32_t>* answer = next(request);
    // Two tests: a null pointer means the list has run out, an empty optional means Cancel. Colour
    // 0 is still an answer.
    if (!answer || !*answer)
        return false;
    request.colour = **answer;
    return true;
}
