#pragma once

#include "platform/dialog/FormWindow.h"

#include "imgui.h"

#include <string>

namespace platform {

// What a date picker remembers between frames: the field being edited (-1 for none), the digits
// typed into it so far, and the month its calendar shows.
struct DatePickerState
{
    int field = -1;
    std::string typed;
    int shown_year = 0, shown_month = 0;
};

// Draws a date picker over the box at (at, size) in the current window: the date shown by the
// control's display format, field by field. A click selects a field; the arrow keys and the wheel
// move it, digits type it, Left and Right pick the next one. The button on the right drops a month
// calendar, or with the up-down style (0x1) two arrows step the field.
void DrawDatePicker(FormControl& control, ImVec2 at, ImVec2 size, DatePickerState& state);

} // namespace platform
