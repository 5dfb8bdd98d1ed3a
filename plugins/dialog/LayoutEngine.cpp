/*
 * Turns a layout string and a list of typed values into a DialogModel of placed items and
 * bindings. One Parser walks the string and the list together: level() reads characters and calls
 * itself for cells and groups, while control() takes a letter's values and places its items. The
 * read position, the value cursor and the id counters are shared by all levels, but each level has
 * its own Area. An error at any depth returns false all the way up, and BuildDialogModel() then
 * empties the model.
 */
#include "plugins/dialog/LayoutEngine.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Window styles the controls of each kind always carry.
constexpr uint32_t kChild = 0x50000000;       // a visible child window
// This constant and those below already contain the bits of kChild, so a control needs just one of
// them.
constexpr uint32_t kBorderedChild = 0x50800000;
constexpr uint32_t kCheckBox = 0x50000003;
constexpr uint32_t kRadio = 0x50000009;
constexpr uint32_t kOwnerDrawn = 0x5000000B;
constexpr uint32_t kGroupBox = 0x50000007;
constexpr uint32_t kComboBox = 0x50800003;

// A drop-down combo box's height includes its opened list. labelled() moves on by a fixed 14, so
// this height pushes nothing down.
constexpr int kComboDropHeight = 612;
// Deeper nesting than any dialog needs is refused, so no layout can exhaust the stack.
constexpr int kMaxDepth = 64;
// Small enough that one more digit step, 100000 * 10 + 9, still fits an int.
constexpr int kMaxCount = 100000;

// The part of the dialog a level of the layout fills.
struct Area
{
    int left, top, width, height;
    int offset = 0; // below the top, where the next control goes
};

class Parser
{
public:
    Parser(const char* layout, const LayoutValues& values, DialogModel& model)
        : m_at(layout), m_values(values), m_model(model) {}

    // Reads one level up to "]", ">" or the end of the string, which it reports in end.
    bool level(Area& area, char& end, int depth);

private:
    template <class T>
    bool take(T& out);
    bool take_text(std::string& out);
    bool control(char letter, Area& area);
    void place(Area& area, LayoutControl kind, int id, int height, uint32_t style, std::string text);
    // A label on the left and a field flush right; two ids, the field's the second.
    int labelled(Area& area, LayoutControl kind, std::string label, uint32_t label_style, uint32_t field_style,
                 int field_width, int field_height);

    // Must not be null; BuildDialogModel() passes "" in place of a null layout.
    const char* m_at;
    const LayoutValues& m_values;
    size_t m_next_value = 0;
    DialogModel& m_model;
    // Labels, static texts and group boxes use up ids here too, so inserting one shifts the ids of
    // the controls after it. Swatches count separately and shift none.
    int m_next_id = kFirstLayoutId;
    int m_next_swatch = kFirstSwatchId;
};

// The value must hold exactly type T: a double is not accepted for an int. On failure neither out
// nor the cursor moves, which lets take_text() try a second type on the same value.
template <class T>
bool Parser::take(T& out)
{
    if (m_next_value >= m_values.size())
        return false;
    const T* value = std::get_if<T>(&m_values[m_next_value]);
    if (!value)
        return false;
    out = *value;
    ++m_next_value;
    return true;
}

bool Parser::take_text(std::string& out)
{
    const char* text = nullptr;
    char* buffer = nullptr;
    if (!take(text) && !take(buffer))
        return false;
    // A null pointer of either type reads as empty text and is no error.
    out = text ? text : buffer ? buffer : "";
    return true;
}

// Places a control across the area's full width and moves on by its height and a gap of 2: after a
// height of 8 at offset 0, the next one goes at 10.
void Parser::place(Area& area, LayoutControl kind, int id, int height, uint32_t style, std::string text)
{
    m_model.items.push_back({kind, id, area.left, area.top + area.offset, area.width, height, style, std::move(text)});
    area.offset += height + 2;
}

// In an area 200 wide at left 4, a field of 60 sits at 144, and its label runs from 4 to 142,
// leaving a gap of 2. The label is set 2 lower than the field's top. The offset grows by 14, an
// edit's height of 12 and the gap, whatever field_height is.
int Parser::labelled(Area& area, LayoutControl kind, std::string label, uint32_t label_style, uint32_t field_style,
                     int field_width, int field_height)
{
    const int top = area.top + area.offset;
    m_model.items.push_back({LayoutControl::Static, m_next_id, area.left, top + 2, area.width - field_width - 2, 8,
                             label_style | kChild, std::move(label)});
    m_model.items.push_back({kind, m_next_id + 1, area.left + area.width - field_width, top, field_width,
                             field_height, field_style, ""});
    m_next_id += 2;
    area.offset += 14;
    return m_next_id - 1;
}

// Each case takes its values in the order the caller lists them, and && stops at the first that is
// missing or of the wrong type. Cases that bind a variable or an id break to the push at the end;
// the others return directly.
bool Parser::control(char letter, Area& area)
{
    std::string text, format;
    int style = 0, field_style = 0, width = 0, height = 0, id = 0;
    LayoutBinding b{};
    switch (letter) {
    case 's':
        if (!take_text(text) || !take(style))
            return false;
        place(area, LayoutControl::Static, m_next_id++, 8, static_cast<uint32_t>(style) | kChild, text);
        return true;
    // The id is the caller's own, and no binding is made. One below kFirstLayoutId makes a click
    // on the button end the dialog.
    case 'b':
        if (!take_text(text) || !take(style) || !take(id))
            return false;
        place(area, LayoutControl::Button, id, 16, static_cast<uint32_t>(style) | kChild, text);
        return true;
    case 'h':
    case 'r':
        if (!take_text(text) || !take(style) || !take(b.int_value))
            return false;
        b.kind = letter == 'h' ? BindingKind::Check : BindingKind::Radio;
        b.id = m_next_id++;
        place(area, letter == 'h' ? LayoutControl::CheckBox : LayoutControl::Radio, b.id, 8,
              static_cast<uint32_t>(style) | (letter == 'h' ? kCheckBox : kRadio), text);
        break;
    case 'e':
        if (!take_text(text) || !take(style) || !take(field_style) || !take(width) || !take(b.buffer) ||
            !take(b.capacity))
            return false;
        b.kind = BindingKind::Text;
        b.id = labelled(area, LayoutControl::Edit, text, style, field_style | kBorderedChild, width, 12);
        // labelled() adds the field last, so back() is the edit. strnlen stops at the capacity, so
        // a buffer with no terminator is not read past its end.
        m_model.items.back().text = b.buffer && b.capacity > 0 ? std::string(b.buffer, strnlen(b.buffer, b.capacity)) : "";
        break;
    case 'i':
        if (!take_text(text) || !take(style) || !take(field_style) || !take(width) || !take(b.int_value) ||
            !take_text(b.text) || !take(b.int_min) || !take(b.int_max))
            return false;
        b.kind = BindingKind::Int;
        b.id = labelled(area, LayoutControl::Edit, text, style, field_style | kBorderedChild, width, 12);
        break;
    case 'd':
        if (!take_text(text) || !take(style) || !take(field_style) || !take(width) || !take(b.float_value) ||
            !take_text(b.text) || !take(b.float_min) || !take(b.float_max))
            return false;
        b.kind = BindingKind::Float;
        b.id = labelled(area, LayoutControl::Edit, text, style, field_style | kBorderedChild, width, 12);
        break;
    // The items come as one text separated by newlines, split when the dialog opens. The caller
    // gives no field style here.
    case 'c':
        if (!take_text(text) || !take(style) || !take(width) || !take_text(b.text) || !take(b.int_value))
            return false;
        b.kind = BindingKind::Combo;
        b.id = labelled(area, LayoutControl::Combo, text, style, kComboBox, width, kComboDropHeight);
        break;
    // Unlike the other labelled fields, the format comes before the field style and width.
    case 't':
        if (!take_text(text) || !take(style) || !take_text(b.text) || !take(field_style) || !take(width) ||
            !take(b.time_value))
            return false;
        b.kind = BindingKind::Date;
        b.id = labelled(area, LayoutControl::DatePicker, text, style, field_style | kChild, width, 12);
        break;
    case 'x':
        if (!take(style) || !take(height) || !take(b.colour_value))
            return false;
        b.kind = BindingKind::Colour;
        b.id = m_next_swatch++;
        place(area, LayoutControl::Swatch, b.id, height, static_cast<uint32_t>(style) | kOwnerDrawn, "");
        break;
    case 'a':
        if (!take(height) || !take(id))
            return false;
        b.kind = BindingKind::Area;
        b.id = id;
        place(area, LayoutControl::Area, id, height, kOwnerDrawn, "");
        break;
    // Moves everything after it on this level to the right. A cell or group has its own Area, so a
    // gap inside one ends with it.
    case 'g':
        if (!take(width))
            return false;
        area.left += width;
        return true;
    case 'v':
        if (!take(height))
            return false;
        area.offset += height;
        return true;
    default:
        return false;
    }
    m_model.bindings.push_back(std::move(b));
    return true;
}

// Must list the same letters as the switch in control(). A letter missing here would be skipped in
// silence; one missing there would make the layout malformed.
bool IsControlLetter(char c)
{
    switch (c) {
    case 's': case 'b': case 'h': case 'r': case 'e': case 'i': case 'd':
    case 'c': case 't': case 'x': case 'a': case 'g': case 'v':
        return true;
    default:
        return false;
    }
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads until this level closes. A count applies to the next character, and a row's column state
// lives here, so a cell can hold a row of its own.
bool Parser::level(Area& area, char& end, int depth)
{
    if (depth > kMaxDepth)
        return false;
    bool row_open = false;
    int columns_left = 0, column_width = 0, row_height = 0, row_offset = 0;
    int count = 1;
    for (;;) {
        const char c = *m_at;
        // The terminator is not stepped over, so every outer level meets it as well, and an
        // unclosed cell or group fails.
        if (c == '\0') {
            end = '\0';
            return true;
        }
        ++m_at;
        if (c == ']' || c == '>') {
            end = c;
            return true;
        }
        if (IsDigit(c)) {
            // At most 500 digits make one count; it saturates far beyond any real one.
            count = c - '0';
            for (int digits = 1; digits < 500 && IsDigit(*m_at); ++digits, ++m_at)
                count = std::min(count * 10 + (*m_at - '0'), kMaxCount);
            continue;
        }
        // A space drops a pending count: "3 (" opens a row of one column, "3(" a row of three.
        if (c == ' ') {
            while (*m_at == ' ')
                ++m_at;
            count = 1;
            continue;
        }
        const int n = std::exchange(count, 1);
        if (c == '(') {
            // A row of no columns has no column width.
            if (row_open || n <= 0)
                return false;
            row_open = true;
            columns_left = n;
            // Columns are 2 apart. A width of 200 and n of 3 give (200 - 6 + 2) / 3 = 65; a cell
            // spanning two is then 2 * 67 - 2 = 132 wide, and the next starts at 134.
            column_width = (area.width - 2 * n + 2) / n;
            row_height = row_offset = 0;
        } else if (c == '<') {
            if (!row_open || n <= 0 || n > columns_left)
                return false;
            const int cell_width = n * (column_width + 2) - 2;
            // The area's offset stands still while a row is open, so all its cells start at the
            // same top.
            Area cell{area.left + row_offset, area.top + area.offset, cell_width, area.height};
            char cell_end;
            if (!level(cell, cell_end, depth + 1) || cell_end != '>')
                return false;
            // The tallest cell sets the row's height, which is added to the offset when ")" closes
            // the row.
            row_height = std::max(row_height, cell.offset + 2);
            row_offset += cell_width + 2;
            columns_left -= n;
        } else if (c == ')') {
            // A ")" with no row open is ignored.
            if (row_open) {
                row_open = false;
                area.offset += row_height;
            }
        } else if (c == '[') {
            std::string title;
            // Inside a row, groups and controls are accepted only within a cell. The title is
            // taken before the contents, so it precedes their values in the list.
            if (row_open || !take_text(title))
                return false;
            const int top = area.top + area.offset;
            Area inner{area.left + 4, top + 10, area.width - 8, area.height};
            char group_end;
            if (!level(inner, group_end, depth + 1) || group_end != ']')
                return false;
            // The box is added after its contents, once their height is known, and so takes a
            // later id. Two static texts give an inner offset of 20, a box 32 high and an outer
            // step of 34.
            m_model.items.push_back({LayoutControl::GroupBox, m_next_id++, area.left, top, area.width,
                                     inner.offset + 12, kGroupBox, title});
            area.offset += inner.offset + 12 + 2;
        } else if (IsControlLetter(c)) {
            if (row_open || !control(c, area))
                return false;
        }
        // Any other character is skipped.
    }
}

} // namespace

bool BuildDialogModel(const char* title, int width, int minimum_height, const char* layout,
                      const LayoutValues& values, DialogModel& out)
{
    out = DialogModel();
    out.title = title ? title : "";
    // Leaves a margin of 4 on each side; a width below 8 gives an area of 0, not a negative one.
    Area top{4, 4, std::max(width - 8, 0), std::max(minimum_height - 8, 0)};
    Parser parser(layout ? layout : "", values, out);
    char end;
    if (!parser.level(top, end, 0)) {
        out = DialogModel();
        return false;
    }
    // The lower limit widens only the dialog: with a width of 60 the controls are laid out in 52
    // and the dialog is 100 wide.
    out.width = std::max(width, 100);
    // The 8 covers the margins above and below. One static text needs 10 + 8 = 18, so a minimum
    // height of 50 wins.
    out.height = std::max({top.offset + 8, minimum_height, 10});
    return true;
}
