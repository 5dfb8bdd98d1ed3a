#pragma once

#include "kit/core/ImportableC.h"

#include <cstdint>

// An importable holding named rectangular regions of a picture (class kind 0x2020305). Corners are
// pixels of the picture, y counted from its bottom row as its rows are stored, in the order
// bottom-left, bottom-right, upper-right, upper-left. The system ships no importer of this kind.
class MapListImportableC : public ImportableC
{
public:
    MapListImportableC() = default;
    explicit MapListImportableC(EditableC* original) : ImportableC(original) {}

    ClassKindC get_class_kind() const override { return CLASS_KIND_MAP_LIST_IMPORTABLE; }

    virtual uint16_t get_map_count() = 0;
    virtual const char* get_map_name(uint16_t index) = 0;
    // x and y of the four corners into corners[0 .. 8).
    virtual void get_map_corners(uint16_t index, uint16_t corners[8]) = 0;
};
