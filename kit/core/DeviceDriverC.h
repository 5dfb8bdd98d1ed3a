#pragma once

#include "kit/core/ClassKeyC.h"
#include "kit/core/EditableC.h"

#include <cstdint>

// A device the document names (chunk 0x5000). The graphics device derives from it.
class DeviceDriverC : public EditableC
{
public:
    DeviceDriverC() = default;
    explicit DeviceDriverC(EditableC* original) : EditableC(original) {}

    EditableC* create_from(EditableC*) override { return nullptr; }

    virtual ClassKindC get_class_kind() const = 0;
    virtual ClassKeyC get_class_id() const = 0;
    // Another interface of the device by kind (e.g. CLASS_KIND_VIEWPORT), or null.
    virtual void* query_interface(ClassKindC) { return nullptr; }
    // DEVICE_STATE_RESET (2) tells importers their device objects are gone.
    virtual int32_t get_state() const { return DEVICE_STATE_READY; }

    static constexpr int32_t DEVICE_STATE_NONE = 0;
    static constexpr int32_t DEVICE_STATE_READY = 1;
    static constexpr int32_t DEVICE_STATE_RESET = 2;
};
