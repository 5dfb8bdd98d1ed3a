/*
 * Lays out the settings dialog and its loading look-alike from one template function, and runs the
 * settings dialog. init shows the stored resolution, command reacts to the controls, and
 * StartupState carries the outcome to whoever holds it. Only play writes that state; exit ends the
 * dialog and leaves it as it was.
 */
#include "startup/ui/SettingsDialog.h"

#include <cstdio>

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;

namespace {

// The settings dialog's resource; the loading window differs in its width, its list's place and
// in having every control disabled.
DialogTemplate MakeTemplate(const void* picture, std::size_t size, bool loading)
{
    DialogTemplate dialog;
    dialog.title = kShowTitle;
    dialog.width = loading ? 330 : 329;
    dialog.height = 111;
    // `loading` disables the five controls that take input; the picture passes false in both
    // dialogs.
    dialog.controls = {
        {ControlKind::CheckBox, kFullscreenBox, 275, 98, 47, 10, "Fullscreen", loading, nullptr, 0},
        {ControlKind::DefaultPushButton, kPlayButton, 276, 5, 47, 15, "play", loading, nullptr, 0},
        {ControlKind::PushButton, kExitButton, 276, 33, 46, 13, "exit", loading, nullptr, 0},
        {ControlKind::PushButton, kWebButton, 276, 60, 46, 15, "www", loading, nullptr, 0},
        {ControlKind::ComboBox, kResolutionList, loading ? 267 : 268, 83, 59, 104, "", loading, nullptr, 0},
        {ControlKind::Picture, 0, 0, 0, 267, 111, "", false, picture, size},
    };
    return dialog;
}

} // namespace

DialogTemplate SettingsDialogTemplate(const void* picture, std::size_t size)
{
    return MakeTemplate(picture, size, false);
}

DialogTemplate LoadingWindowTemplate(const void* picture, std::size_t size)
{
    return MakeTemplate(picture, size, true);
}

SettingsDialogProc::SettingsDialogProc(StartupState& state, std::string web_address, WebOpener open_web)
    : state_(state), web_address_(std::move(web_address)), open_web_(std::move(open_web))
{
}

void SettingsDialogProc::init(platform::DialogState& dialog)
{
    // The box starts ticked and the list enabled by the template, so the two agree before the
    // first click.
    dialog.check(kFullscreenBox, true);
    dialog.set_title(kShowTitle);
    // List positions equal indices into kResolutions, which lets play store the selection directly
    // as resolution_index.
    for (int i = 0; i < static_cast<int>(kResolutions.size()); ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%d x %d", kResolutions[i].width, kResolutions[i].height);
        dialog.insert_item(kResolutionList, i, text);
    }
    dialog.select(kResolutionList, state_.resolution_index);
}

void SettingsDialogProc::command(platform::DialogState& dialog, int id)
{
    switch (id) {
    case kPlayButton:
        // Both controls are read before end, and the selection is stored even when the box is
        // unticked and the list disabled.
        state_.fullscreen = dialog.checked(kFullscreenBox);
        state_.resolution_index = dialog.selection(kResolutionList);
        dialog.end(kPlayButton);
        break;
    case kExitButton:
        dialog.end(kExitButton);
        break;
    case kFullscreenBox:
        dialog.enable(kResolutionList, dialog.checked(kFullscreenBox));
        break;
    case kWebButton:
        // Calling an empty std::function would throw, so without an opener the button does
        // nothing.
        if (open_web_)
            open_web_(web_address_.c_str());
        break;
    default:
        break;
    }
}
