#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

enum class ControlKind { Picture, CheckBox, PushButton, DefaultPushButton, ComboBox };

// One control of a dialog, placed in dialog units. A picture's image is a BMP file's bytes.
struct ControlTemplate {
    ControlKind kind = ControlKind::PushButton;
    int id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::string text;
    bool disabled = false;
    const void* image = nullptr;
    std::size_t image_size = 0;
};

// A borderless window centred on the screen, sized in dialog units.
struct DialogTemplate {
    std::string title;
    int width = 0, height = 0;
    std::vector<ControlTemplate> controls;
};

// Dialog units to pixels, after the base units of the dialog's 8-point face.
inline float DialogUnitsToPixelsX(float units) { return units * 1.5f; }
inline float DialogUnitsToPixelsY(float units) { return units * 1.75f; }

// What a dialog's buttons and keys send to its procedure.
constexpr int kCommandOk = 1;     // the default button, or Enter
constexpr int kCommandCancel = 2; // Esc, or the window's close command

} // namespace platform
