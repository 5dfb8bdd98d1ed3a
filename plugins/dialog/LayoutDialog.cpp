/*
 * Turns a DialogModel into a live form and keeps that form and the caller's variables in step. The
 * constructor makes the form by writing the model's template and reading it back; opened() then
 * copies variables into controls, and clicked(), focus_lost() and closed() react to the user.
 * Those four handlers finish in after(), which runs the callback first and, once the header says
 * end, writes the bindings back a single time through commit(). Numbers and colours also reach
 * their variables earlier, on focus loss and on choosing, so they change even while the dialog
 * stays open.
 */
#include "plugins/dialog/LayoutDialog.h"

#include "platform/dialog/FormTemplate.h"
#include "plugins/dialog/DialogRunner.h"
#include "plugins/dialog/LayoutTemplate.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

namespace {

using platform::FormControl;
using platform::FormControlKind;

// The colour dialog opens with its custom colours white.
constexpr uint32_t kCustomColour = 0xFFFFFFFF;
// Start from the variable's colour, fully open, any colour.
constexpr uint32_t kColourFlags = 0x103;

// The caller's printf format with one value; the formats are the caller's own code.
template <class T>
std::string Formatted(const std::string& format, T value)
{
    // The format must hold one conversion fit for T: an int comes from Int bindings, a double from
    // Float ones. A result over 499 characters is cut.
    char text[500];
    std::snprintf(text, sizeof text, format.c_str(), value);
    return text;
}

// "in range [%s,%s]" with each %s the value's own format, then the range filled in.
template <class T>
std::string RangeTip(const char* what, const std::string& format, T minimum, T maximum)
{
    // With "%d" the pattern becomes "Edit integer value in range [%d,%d]", and 0 and 10 make it
    // "[0,10]". The finished tip is cut at 79 characters.
    const std::string pattern = std::string(what) + " in range [" + format + "," + format + "]";
    char text[80];
    std::snprintf(text, sizeof text, pattern.c_str(), minimum, maximum);
    return text;
}

// Appends to items, so the list should start empty. "a\n\nb" gives "a", "" and "b", while a
// newline at the very end adds no empty item: "a\n" gives just "a".
void SplitItems(const std::string& list, std::vector<std::string>& items)
{
    size_t start = 0;
    for (size_t end; (end = list.find('\n', start)) != std::string::npos; start = end + 1)
        items.push_back(list.substr(start, end - start));
    if (start < list.size())
        items.push_back(list.substr(start));
}

void ToFields(std::time_t time, int (&date)[6])
{
    // When the time cannot be converted, date keeps the values it already had.
    if (const std::tm* local = std::localtime(&time)) {
        // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
        // FromFields() takes the same amounts off again.
        const int fields[6] = {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
                               local->tm_hour, local->tm_min, local->tm_sec};
        std::copy(fields, fields + 6, date);
    }
}

// Local time of the fields; the daylight-saving flag is 0 when the fields convert back unchanged
// with the flag cleared, else 1.
std::time_t FromFields(const int (&date)[6])
{
    std::tm local{};
    local.tm_year = date[0] - 1900;
    local.tm_mon = date[1] - 1;
    local.tm_mday = date[2];
    local.tm_hour = date[3];
    local.tm_min = date[4];
    local.tm_sec = date[5];
    // The probe is a copy because mktime rewrites its argument. Where summer time adds an hour,
    // 14:00 in July with the flag cleared comes back as 15:00, so the fields differ and the flag
    // must be 1.
    std::tm probe = local;
    probe.tm_isdst = 0;
    std::mktime(&probe);
    const bool same = probe.tm_year == local.tm_year && probe.tm_mon == local.tm_mon &&
                      probe.tm_mday == local.tm_mday && probe.tm_hour == local.tm_hour &&
                      probe.tm_min == local.tm_min && probe.tm_sec == local.tm_sec;
    local.tm_isdst = same ? 0 : 1;
    return std::mktime(&local);
}

} // namespace

LayoutDialog::LayoutDialog(DialogModel model, LayoutCallback callback, intptr_t caller_value)
    : m_model(std::move(model)), m_callback(std::move(callback))
{
    m_header.caller_value = caller_value;
    // The controls are made from the dialog's template, as the dialog manager makes them.
    std::vector<uint8_t> block;
    // The form is read only if the template was written, which fails for instance when a position
    // does not fit 16 bits. Either failure leaves created() false, and BuildLayoutDialog() then
    // does not call the runner.
    m_created = WriteLayoutTemplate(m_model, block) && platform::ReadFormTemplate(block.data(), block.size(), m_form);
}

std::string LayoutDialog::tooltip(platform::Form&, int id)
{
    return tooltip(id);
}

bool LayoutDialog::paint(platform::Form&, int id, uint32_t& colour)
{
    const LayoutBinding* b = m_model.binding(id);
    // False means there is no colour to give: the id is unbound, is bound to another kind, or has
    // no variable. The variable is read at each call, so a newly chosen colour shows without being
    // copied into the form.
    if (!b || b->kind != BindingKind::Colour || !b->colour_value)
        return false;
    colour = *b->colour_value;
    return true;
}

std::string LayoutDialog::tooltip(int id) const
{
    const LayoutBinding* b = m_model.binding(id);
    if (!b)
        return "";
    switch (b->kind) {
    case BindingKind::Combo: return "Combo box selection";
    case BindingKind::Text: return "Edit a text value";
    case BindingKind::Radio: return "Radio button";
    case BindingKind::Check: return "Check button";
    case BindingKind::Float:
        return b->ranged() ? RangeTip("Edit double value", b->text, b->float_min, b->float_max) : "Edit double value";
    case BindingKind::Date: return "Select the date and time";
    case BindingKind::Int:
        return b->ranged() ? RangeTip("Edit integer value", b->text, b->int_min, b->int_max) : "Edit integer value";
    case BindingKind::Colour: return "Select the color from color dialog";
    case BindingKind::End:
    case BindingKind::Area: break;
    }
    return "";
}

void LayoutDialog::opened(platform::Form& form)
{
    for (const LayoutBinding& b : m_model.bindings) {
        FormControl* control = form.find(b.id);
        if (!control)
            continue;
        switch (b.kind) {
        case BindingKind::Combo:
            SplitItems(b.text, control->items);
            // A value outside the list selects nothing: with three items, 3 or -5 gives -1. If the
            // user then picks nothing, commit() stores that -1 in the variable.
            control->selection = b.int_value && *b.int_value >= 0 && *b.int_value < static_cast<int>(control->items.size())
                                     ? *b.int_value
                                     : -1;
            break;
        case BindingKind::Radio:
        case BindingKind::Check:
            control->checked = b.int_value && *b.int_value != 0;
            break;
        case BindingKind::Int:
            if (b.int_value) {
                // std::clamp requires a low bound no greater than the high one. Should the bounds
                // come as 10 and 0, std::min makes them 0 and 0, so the result is int_max.
                if (b.ranged())
                    *b.int_value = std::clamp(*b.int_value, std::min(b.int_min, b.int_max), b.int_max);
                control->text = Formatted(b.text, *b.int_value);
            }
            break;
        case BindingKind::Float:
            if (b.float_value) {
                if (b.ranged())
                    *b.float_value = std::clamp(*b.float_value, std::min(b.float_min, b.float_max), b.float_max);
                control->text = Formatted(b.text, *b.float_value);
            }
            break;
        case BindingKind::Date:
            control->format = b.text;
            if (b.time_value)
                ToFields(*b.time_value, control->date);
            break;
        // Nothing to fill here: paint() reads a swatch's colour straight from its variable, and an
        // edit's text was put in the model by the layout parser and came through the template.
        case BindingKind::Colour:
        case BindingKind::Text:
        case BindingKind::Area:
        case BindingKind::End:
            break;
        }
    }
    // Sent last, so the callback finds the controls filled and can still change them, or end the
    // dialog at once.
    after(LayoutMessage::Open, 0);
}

void LayoutDialog::clicked(platform::Form& form, int id)
{
    // Events arriving after the end are dropped, so the callback is not called for them and the
    // caller's variables are not touched again.
    if (m_ended)
        return;
    const LayoutBinding* b = m_model.binding(id);
    FormControl* control = form.find(id);
    if (b && b->kind == BindingKind::Colour) {
        // The chosen colour is the variable's at once, the swatch shows it, and the dialog stays.
        platform::ColourRequest request;
        // Without a variable the colour dialog still opens, starting at 0, but the choice is
        // dropped.
        request.colour = b->colour_value ? *b->colour_value : 0;
        std::fill(std::begin(request.custom), std::end(request.custom), kCustomColour);
        request.flags = kColourFlags;
        if (CurrentColourChooser().choose(request) && b->colour_value)
            *b->colour_value = request.colour;
    } else {
        if (b && b->kind == BindingKind::Radio && control) {
            // An automatic radio button clears the others of its run.
            std::vector<FormControl>& controls = form.controls;
            // The index comes from pointer arithmetic, so control must point into form.controls.
            const size_t at = static_cast<size_t>(control - controls.data());
            // A run is an unbroken stretch of radio buttons in control order; any other kind of
            // control splits it. With radios at 1 to 3 and a click on 2, first is 1, last is 3,
            // and only 2 stays checked.
            size_t first = at, last = at;
            while (first > 0 && controls[first - 1].kind == FormControlKind::Radio)
                --first;
            while (last + 1 < controls.size() && controls[last + 1].kind == FormControlKind::Radio)
                ++last;
            for (size_t i = first; i <= last; ++i)
                controls[i].checked = i == at;
        }
        // The id is recorded even when the click does not end the dialog, so a callback that sets
        // end itself already has a closing id. Button 1 ends the dialog; control 200 does not.
        m_header.closing_id = id;
        m_header.end = id < kFirstLayoutId;
    }
    after(LayoutMessage::Click, id);
}

void LayoutDialog::focus_lost(platform::Form&, int id)
{
    if (m_ended)
        return;
    // The number is stored before the callback runs, so the callback reads the clamped value from
    // the variable.
    if (const LayoutBinding* b = m_model.binding(id); b && (b->kind == BindingKind::Int || b->kind == BindingKind::Float))
        commit_number(*b);
    after(LayoutMessage::FocusLost, id);
}

void LayoutDialog::closed(platform::Form&)
{
    if (m_ended)
        return;
    m_header.closing_id = 2;
    m_header.end = true;
    after(LayoutMessage::Close, 2);
}

void LayoutDialog::after(LayoutMessage message, int id)
{
    // The callback comes before the test of end, so it can clear end to keep the dialog open, or
    // set it on any message. Whatever it changes in the controls is still included in commit().
    if (m_callback)
        m_callback(*this, message, id, m_header);
    // m_ended limits the write-back to one time. It is set after commit(), so ended() being true
    // means the variables are final.
    if (m_header.end && !m_ended) {
        commit();
        m_ended = true;
    }
}

void LayoutDialog::commit_number(const LayoutBinding& b)
{
    FormControl* control = m_form.find(b.id);
    if (!control)
        return;
    // Text that is no number reads as 0, before the range applies.
    if (b.kind == BindingKind::Int && b.int_value) {
        // strtol stops at the first character that is no digit, so "12abc" gives 12. Where long is
        // wider than int, the clamp below keeps a huge entry from wrapping when narrowed.
        long value = std::strtol(control->text.c_str(), nullptr, 10);
        value = std::clamp<long>(value, INT32_MIN, INT32_MAX);
        int v = static_cast<int>(value);
        if (b.ranged())
            v = std::clamp(v, std::min(b.int_min, b.int_max), b.int_max);
        *b.int_value = v;
        // The edit shows what was stored: "250" with a range of 0 to 100 turns into 100.
        control->text = Formatted(b.text, v);
    } else if (b.kind == BindingKind::Float && b.float_value) {
        double v = std::strtod(control->text.c_str(), nullptr);
        if (b.ranged())
            v = std::clamp(v, std::min(b.float_min, b.float_max), b.float_max);
        *b.float_value = v;
        control->text = Formatted(b.text, v);
    }
}

void LayoutDialog::commit()
{
    for (const LayoutBinding& b : m_model.bindings) {
        const FormControl* control = m_form.find(b.id);
        if (!control)
            continue;
        switch (b.kind) {
        case BindingKind::Combo:
            if (b.int_value)
                *b.int_value = control->selection;
            break;
        case BindingKind::Text:
            if (b.buffer && b.capacity > 0) {
                // One byte is kept for the terminator: a capacity of 8 and a text of 10 bytes
                // copies 7 and ends with a 0.
                const size_t n = std::min(control->text.size(), static_cast<size_t>(b.capacity - 1));
                std::memcpy(b.buffer, control->text.data(), n);
                b.buffer[n] = '\0';
            }
            break;
        case BindingKind::Radio:
        case BindingKind::Check:
            if (b.int_value)
                *b.int_value = control->checked ? 1 : 0;
            break;
        // Read again at the end, so a number typed in an edit that never reported losing focus
        // still counts.
        case BindingKind::Int:
        case BindingKind::Float:
            commit_number(b);
            break;
        case BindingKind::Date:
            if (b.time_value)
                *b.time_value = FromFields(control->date);
            break;
        // A colour was already stored by clicked() when it was chosen; the other two have no value
        // to write.
        case BindingKind::Colour:
        case BindingKind::Area:
        case BindingKind::End:
            break;
        }
    }
}
