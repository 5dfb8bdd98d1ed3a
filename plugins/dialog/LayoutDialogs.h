#pragma once

#include "plugins/dialog/DialogModel.h"
#include "plugins/dialog/LayoutDialog.h"

#include <cstdint>

// Builds a dialog from the layout (see BuildDialogModel) and runs it with the current runner.
// Returns the id that closed it, or -1 when the layout is malformed (nothing is shown) or the
// dialog cannot be shown (an "Error" box says so).
int ShowLayoutDialog(const char* title, int width, int minimum_height, const char* layout, const LayoutValues& values);
// The same, with a callback that sees every message after the kit.
int ShowLayoutDialogEx(const char* title, int width, int minimum_height, const char* layout,
                       const LayoutCallback& callback, const LayoutValues& values);
// The common body of both.
int BuildLayoutDialog(const char* title, int width, int minimum_height, const LayoutCallback& callback,
                      const char* layout, const LayoutValues& values, intptr_t caller_value);
