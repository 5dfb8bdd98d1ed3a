/*
 * Parses a layout into a model, wraps it in a LayoutDialog and hands that to the current runner,
 * which returns once the dialog has ended. Both public entry points go through BuildLayoutDialog()
 * with a caller value of 0.
 */
#include "plugins/dialog/LayoutDialogs.h"

#include "platform/MessageBox.h"
#include "plugins/dialog/DialogRunner.h"
#include "plugins/dialog/LayoutEngine.h"

#include <string>

int BuildLayoutDialog(const char* title, int width, int minimum_height, const LayoutCallback& callback,
                      const char* layout, const LayoutValues& values, intptr_t caller_value)
{
    DialogModel model;
    if (!BuildDialogModel(title, width, minimum_height, layout, values, model))
        return -1;
    LayoutDialog dialog(std::move(model), callback, caller_value);
    const int result = dialog.created() ? CurrentDialogRunner().run(dialog) : -1;
    // A button may itself carry the id -1, so ended() tells such a close from a dialog that was
    // never shown. The title comes from the dialog because model was moved from.
    if (result == -1 && !dialog.ended())
        platform::ShowMessageBox("Error", ("Failed to create dialog '" + dialog.model().title + "'").c_str(),
                                 platform::MessageBoxIcon::Warning);
    return result;
}

int ShowLayoutDialog(const char* title, int width, int minimum_height, const char* layout, const LayoutValues& values)
{
    return BuildLayoutDialog(title, width, minimum_height, {}, layout, values, 0);
}

int ShowLayoutDialogEx(const char* title, int width, int minimum_height, const char* layout,
                       const LayoutCallback& callback, const LayoutValues& values)
{
    return BuildLayoutDialog(title, width, minimum_height, callback, layout, values, 0);
}
