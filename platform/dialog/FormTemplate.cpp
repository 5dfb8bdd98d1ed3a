/*
 * Turns the bytes of an extended dialog template into a Form. ReadFormTemplate() pulls the fields
 * through a Reader, a bounds-checked cursor over little-endian 16-bit units, and KindOf() maps an
 * item's class and style to a control kind. The fields have no tags, so they must be read in
 * exactly the stored order, including those whose values are dropped. The first failed read or
 * unknown class ends the whole reading with false.
 */
#include "platform/dialog/FormTemplate.h"

#include <strings.h>

#include <string>

namespace platform {

namespace {

class Reader
{
public:
    Reader(const uint8_t* block, size_t size) : m_block(block), m_size(size) {}

    bool word(uint16_t& v)
    {
        // A failed read leaves v and the position untouched.
        if (m_at + 2 > m_size)
            return false;
        v = static_cast<uint16_t>(m_block[m_at] | m_block[m_at + 1] << 8);
        m_at += 2;
        return true;
    }
    bool dword(uint32_t& v)
    {
        uint16_t low, high;
        if (!word(low) || !word(high))
            return false;
        v = low | static_cast<uint32_t>(high) << 16;
        return true;
    }
    bool shorts(int& v)
    {
        uint16_t w;
        if (!word(w))
            return false;
        // Coordinates are signed: 0xFFF6 becomes -10, not 65526.
        v = static_cast<int16_t>(w);
        return true;
    }
    // Units up to 0xFF are the bytes that were widened; wider ones are kept as UTF-8.
    bool text(std::string& out)
    {
        // For example, 0xE9 stays the single byte E9, while 0x20AC becomes the three bytes E2 82
        // AC. Running out of block before the closing zero is a failure.
        out.clear();
        for (uint16_t unit; word(unit);) {
            if (unit == 0)
                return true;
            if (unit <= 0xFF) {
                out += static_cast<char>(unit);
            } else if (unit < 0x800) {
                out += static_cast<char>(0xC0 | unit >> 6);
                out += static_cast<char>(0x80 | (unit & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | unit >> 12);
                out += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
                out += static_cast<char>(0x80 | (unit & 0x3F));
            }
        }
        return false;
    }
    // A name or a 16-bit ordinal after 0xFFFF.
    bool name_or_ordinal(std::string& name, uint16_t& ordinal)
    {
        // If the first unit is not the 0xFFFF mark, it is already part of the name, so the cursor
        // goes back to read it again. An ordinal of 0 then tells the caller that a name was given.
        const size_t start = m_at;
        uint16_t first;
        if (!word(first))
            return false;
        if (first == 0xFFFF)
            return word(ordinal);
        m_at = start;
        ordinal = 0;
        return text(name);
    }
    // Rounds the offset from the block's start up to a multiple of 4: 14 becomes 16, and 16 stays.
    // Passing the end is harmless, as the next word() fails.
    void align4() { m_at = (m_at + 3) & ~size_t{3}; }

private:
    const uint8_t* m_block;
    size_t m_size;
    size_t m_at = 0;
};

bool KindOf(const std::string& name, uint16_t atom, uint32_t style, FormControlKind& kind)
{
    switch (atom) {
    case 0x0080: // BUTTON: the low four bits of the style say which
        switch (style & 0xF) {
        case 0x1: case 0xD: case 0xF: kind = FormControlKind::DefaultButton; return true;
        case 0x2: case 0x3: case 0x5: case 0x6: kind = FormControlKind::CheckBox; return true;
        case 0x4: case 0x9: kind = FormControlKind::Radio; return true;
        case 0x7: kind = FormControlKind::GroupBox; return true;
        case 0xB: kind = FormControlKind::OwnerDrawn; return true;
        default: kind = FormControlKind::Button; return true;
        }
    case 0x0081: kind = FormControlKind::Edit; return true;
    case 0x0082: kind = FormControlKind::Static; return true;
    case 0x0085: kind = FormControlKind::Combo; return true;
    // The ordinal 0 means the class came as a name; this is the one name accepted, in either case
    // of letters.
    case 0:
        if (strcasecmp(name.c_str(), "SysDateTimePick32") == 0) {
            kind = FormControlKind::DateTime;
            return true;
        }
        return false;
    default: return false;
    }
}

} // namespace

bool ReadFormTemplate(const uint8_t* block, size_t size, Form& form)
{
    // Clears whatever the caller's form held. After a false return it may be partly filled.
    form = Form();
    Reader r(block, size);
    uint16_t version, signature, count, point, weight, italic_charset, ordinal;
    uint32_t help, ex_style, style;
    int x, y;
    std::string menu, window_class, face;
    if (!block || !r.word(version) || !r.word(signature) || version != 1 || signature != 0xFFFF || !r.dword(help) ||
        !r.dword(ex_style) || !r.dword(style) || !r.word(count) || !r.shorts(x) || !r.shorts(y) ||
        !r.shorts(form.width) || !r.shorts(form.height) || !r.name_or_ordinal(menu, ordinal) ||
        !r.name_or_ordinal(window_class, ordinal) || !r.text(form.title))
        return false;
    constexpr uint32_t kSetFont = 0x40;
    // The font fields exist only when the style has this bit. They are read to move past them, or
    // the first item would start at the wrong place.
    if ((style & kSetFont) && (!r.word(point) || !r.word(weight) || !r.word(italic_charset) || !r.text(face)))
        return false;
    for (uint16_t i = 0; i < count; ++i) {
        // Items start on a 4-byte boundary, while the texts before them can end between two.
        r.align4();
        FormControl control;
        uint32_t id;
        uint16_t atom, extra;
        std::string name;
        // An item with extra creation data is refused, as its bytes are not read here.
        if (!r.dword(help) || !r.dword(ex_style) || !r.dword(control.style) || !r.shorts(control.x) ||
            !r.shorts(control.y) || !r.shorts(control.width) || !r.shorts(control.height) || !r.dword(id) ||
            !r.name_or_ordinal(name, atom) || !r.text(control.text) || !r.word(extra) || extra != 0 ||
            !KindOf(name, atom, control.style, control.kind))
            return false;
        // An id of 0xFFFFFFFF becomes -1.
        control.id = static_cast<int>(id);
        form.controls.push_back(std::move(control));
    }
    return true;
}

} // namespace platform
