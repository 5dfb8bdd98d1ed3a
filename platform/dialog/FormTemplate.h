#pragma once

#include "platform/dialog/FormWindow.h"

#include <cstddef>
#include <cstdint>

namespace platform {

// Reads an in-memory extended dialog template (version 1, signature 0xFFFF) into a form, as the
// dialog manager creates a dialog's controls from one: each item's class and style give its kind.
// Texts come back byte for byte as they were widened. False when the block is malformed or ends
// early, or an item's class is not one the window draws.
bool ReadFormTemplate(const uint8_t* block, size_t size, Form& form);

} // namespace platform
