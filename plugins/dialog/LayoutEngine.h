#pragma once

#include "plugins/dialog/DialogModel.h"

// Builds a dialog from a layout string, a pure function of its arguments. Letters place controls
// and take their values from the list in layout order: s static text, b push button, h check box,
// r radio button, e/i/d labelled text, integer and floating-point edits, c labelled combo box,
// t labelled date picker, x colour swatch, a owner-drawn area, g and v horizontal and vertical
// gaps. "n(" opens a row of n columns, "k<" ... ">" a cell spanning k of them, "[" ... "]" a
// group box. False when the layout is malformed or a value is missing or of the wrong type.
bool BuildDialogModel(const char* title, int width, int minimum_height, const char* layout,
                      const LayoutValues& values, DialogModel& out);
