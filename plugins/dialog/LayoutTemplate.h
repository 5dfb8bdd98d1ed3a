#pragma once

#include "plugins/dialog/DialogModel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The in-memory dialog template a layout dialog is created from: an extended dialog header
// (version 1, signature 0xFFFF), its title and its 8-point face, then one item per control, each
// on a 4-byte boundary. Texts are widened byte by byte to 16-bit units.
constexpr size_t kLayoutTemplateSize = 102400;
constexpr uint32_t kLayoutDialogStyle = 0x80C808C0;
constexpr const char* kLayoutDialogFace = "MS Sans Serif";
constexpr const char* kDatePickerClass = "SysDateTimePick32";

// Writes the model into a zero-filled block of kLayoutTemplateSize bytes. False when it does not
// fit; the block is then not to be used.
bool WriteLayoutTemplate(const DialogModel& model, std::vector<uint8_t>& block);
