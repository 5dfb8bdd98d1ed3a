#include "plugins/dialog/LayoutTemplate.h"

#include <cstdint>

namespace {

// Class atoms of the stock control classes.
constexpr uint16_t kButtonAtom = 0x0080;
constexpr uint16_t kEditAtom = 0x0081;
constexpr uint16_t kStaticAtom = 0x0082;
constexpr uint16_t kComboBoxAtom = 0x0085;

// Writes little-endian fields into the block; once a field would pass its end nothing more is
// written and the writer reports the overflow.
class Writer
{
public:
    explicit Writer(std::vector<uint8_t>& block) : m_block(block) {}

    void word(uint16_t v) { bytes(v, 2); }
    void dword(uint32_t v) { bytes(v, 4); }
    // Each byte becomes one 16-bit unit; the text ends with a 0 unit.
    void text(const std::string& s)
    {
        for (unsigned char c : s)
            word(c);
        word(0);
    }
    void align4() { m_at = (m_at + 3) & ~size_t{3}; }
    bool fits() const { return m_fits && m_at <= m_block.size(); }

private:
    void bytes(uint32_t v, int n)
    {
        if (m_at + n > m_block.size()) {
            m_fits = false;
            return;
        }
        for (int i = 0; i < n; ++i)
            m_block[m_at++] = static_cast<uint8_t>(v >> (8 * i));
    }

    std::vector<uint8_t>& m_block;
    size_t m_at = 0;
    bool m_fits = true;
};

void ClassOf(Writer& w, LayoutControl kind)
{
    uint16_t atom = kButtonAtom;
    switch (kind) {
    case LayoutControl::Static: atom = kStaticAtom; break;
    case LayoutControl::Edit: atom = kEditAtom; break;
    case LayoutControl::Combo: atom = kComboBoxAtom; break;
    case LayoutControl::DatePicker: w.text(kDatePickerClass); return;
    case LayoutControl::Button:
    case LayoutControl::CheckBox:
    case LayoutControl::Radio:
    case LayoutControl::Swatch:
    case LayoutControl::Area:
    case LayoutControl::GroupBox: break;
    }
    w.word(0xFFFF);
    w.word(atom);
}

} // namespace

bool WriteLayoutTemplate(const DialogModel& model, std::vector<uint8_t>& block)
{
    block.assign(kLayoutTemplateSize, 0);
    // Positions and sizes are 16-bit fields: a control placed beyond them could only be drawn
    // somewhere else.
    auto fits16 = [](int v) { return v >= INT16_MIN && v <= INT16_MAX; };
    if (model.items.size() > 0xFFFF || !fits16(model.width) || !fits16(model.height))
        return false;
    for (const LayoutItem& item : model.items)
        if (!fits16(item.x) || !fits16(item.y) || !fits16(item.width) || !fits16(item.height))
            return false;
    Writer w(block);
    w.word(1);      // version
    w.word(0xFFFF); // extended
    w.dword(0);     // help id
    w.dword(0);     // extended style
    w.dword(kLayoutDialogStyle);
    w.word(static_cast<uint16_t>(model.items.size()));
    w.word(0); // placed at (0, 0): the dialog centres itself
    w.word(0);
    w.word(static_cast<uint16_t>(model.width));
    w.word(static_cast<uint16_t>(model.height));
    w.word(0); // no menu
    w.word(0); // the default class
    w.text(model.title);
    w.word(8);   // points
    w.word(400); // weight
    w.word(0);   // upright, default character set
    w.text(kLayoutDialogFace);
    for (const LayoutItem& item : model.items) {
        w.align4();
        w.dword(0); // help id
        w.dword(0); // extended style
        w.dword(item.style);
        w.word(static_cast<uint16_t>(item.x));
        w.word(static_cast<uint16_t>(item.y));
        w.word(static_cast<uint16_t>(item.width));
        w.word(static_cast<uint16_t>(item.height));
        w.dword(static_cast<uint32_t>(item.id));
        ClassOf(w, item.kind);
        w.text(item.text);
        w.word(0); // no creation data
    }
    return w.fits();
}
