#pragma once

#include "kit/core/ClassKeyC.h"
#include "kit/core/EditableC.h"

#include <cstdint>

class DeviceSetC;
class FileHandleC;
class ImportInterfaceC;
class TimeBaseC;

// Base of every importer: the object that holds one imported file's data in the document.
// Operations are declared in the order of the kit's table.
class ImportableC : public EditableC
{
public:
    ImportableC() = default;
    explicit ImportableC(EditableC* original) : EditableC(original) {}

    virtual const char* get_file_name() { return ""; }
    // Imports a file from disk; the import interface finds the document's other files.
    virtual bool load_file(const char*, ImportInterfaceC*) { return false; }
    // Editor hooks: before an import, the settings dialog, and whether the file may be replaced.
    virtual bool prepare_import() { return true; }
    virtual bool edit_settings(DeviceSetC*, TimeBaseC*) { return false; }
    virtual bool can_replace() { return true; }
    // The player calls this with reason 1 once the graphics device has started.
    virtual void initialize(int32_t, DeviceSetC*, TimeBaseC*) {}
    // Files this one refers to; get_reference(i) for i below the count.
    virtual int32_t get_reference_count() { return 0; }
    virtual FileHandleC* get_reference(int32_t) { return nullptr; }
    virtual ClassKindC get_class_kind() const = 0;
    virtual ClassKeyC get_class_id() const = 0;
    virtual const char* get_class_name() const = 0;
    virtual const char* get_info() { return ""; }
    // Brings the data to the given time of the file before it is used in a frame.
    virtual void update_frame(int32_t, DeviceSetC*, TimeBaseC*) {}
    // In ticks; -1 when the file has no duration.
    virtual int32_t get_duration(TimeBaseC*) { return -1; }
    virtual float get_start_value(TimeBaseC*) { return 0.0f; }
    virtual float get_end_value(TimeBaseC*) { return 0.0f; }
    // The effect class that shows this file best; the null key when none.
    virtual ClassKeyC get_default_effect() { return ClassKeyC(); }
    virtual bool equals(ImportableC* other) { return other == this; }
};
