#pragma once

#include "platform/dialog/DialogState.h"
#include "startup/StartupState.h"

#include <cstddef>
#include <functional>
#include <string>

// Control ids shared by the settings dialog and the loading window that looks like it.
enum SettingsControl : int {
    kPlayButton = 1,
    kExitButton = 2,
    kFullscreenBox = 1000,
    kResolutionList = 1003,
    kWebButton = 1008,
};

inline constexpr const char* kShowTitle = "Glimmerdusk";

// The two dialogs, each with its 400 x 194 picture (a BMP file's bytes, which must outlive them).
platform::DialogTemplate SettingsDialogTemplate(const void* picture, std::size_t size);
platform::DialogTemplate LoadingWindowTemplate(const void* picture, std::size_t size);

// The settings dialog's procedure: fullscreen and a resolution for the show, and the web link.
class SettingsDialogProc : public platform::DialogProc {
public:
    using WebOpener = std::function<void(const char* address)>;

    SettingsDialogProc(StartupState& state, std::string web_address, WebOpener open_web);

    void init(platform::DialogState& dialog) override;
    void command(platform::DialogState& dialog, int id) override;

private:
    StartupState& state_;
    std::string web_address_;
    WebOpener open_web_;
};
