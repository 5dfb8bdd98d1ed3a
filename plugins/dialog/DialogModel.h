#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <variant>
#include <vector>

// One value handed to a layout dialog. Controls take their texts, styles, ids and bound variables
// from a list of these, in layout order.
using LayoutValue = std::variant<int, double, const char*, char*, int*, double*, std::time_t*, uint32_t*>;
using LayoutValues = std::vector<LayoutValue>;

// The controls a layout places, in dialog units.
enum class LayoutControl { Static, Button, CheckBox, Radio, Edit, Combo, DatePicker, Swatch, Area, GroupBox };

struct LayoutItem
{
    LayoutControl kind;
    int id;
    int x, y, width, height;
    uint32_t style;
    std::string text;
};

// What a bound control reads when the dialog opens and writes back when it ends.
enum class BindingKind : uint8_t {
    End = 0,
    Combo = 1,
    Text = 2,
    Radio = 3,
    Check = 4,
    Float = 5,
    Date = 6,
    Int = 7,
    Colour = 8,
    Area = 9,
};

struct LayoutBinding
{
    BindingKind kind;
    int id;
    // Combo: the items, "\n"-separated; numeric edits: the printf format; date: the display format.
    std::string text;
    int* int_value = nullptr;         // combo selection, check and radio state, integer edit
    char* buffer = nullptr;           // text edit: the caller's buffer
    int capacity = 0;                 // and its size
    double* float_value = nullptr;    // floating-point edit
    double float_min = 0, float_max = 0;
    int int_min = 0, int_max = 0;     // a range of 0 to 0 means none
    std::time_t* time_value = nullptr;
    uint32_t* colour_value = nullptr; // 0x00BBGGRR

    bool ranged() const { return kind == BindingKind::Float ? float_min != 0 || float_max != 0 : int_min != 0 || int_max != 0; }
};

// A dialog built from a layout: its size, its controls and its bindings.
struct DialogModel
{
    std::string title;
    int width = 0, height = 0;
    std::vector<LayoutItem> items;
    std::vector<LayoutBinding> bindings;

    const LayoutItem* find(int id) const;
    const LayoutBinding* binding(int id) const;
};

// Controls with ids from here on never close the dialog; below it are the caller's buttons.
constexpr int kFirstLayoutId = 200;
// Colour swatches number from 0xEF01 in layout order.
constexpr int kFirstSwatchId = 0xEF01;
// Button styles: the low four bits 1 make the default button.
constexpr uint32_t kDefaultButtonStyle = 0x1;
