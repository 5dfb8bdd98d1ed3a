#pragma once

#include "plugins/dialog/DialogModel.h"
#include "platform/dialog/FormWindow.h"

#include <cstdint>
#include <functional>

class LayoutDialog;

// What a dialog's callback may change: whether the dialog ends now, and with which id.
struct LayoutHeader
{
    bool end = false;
    int closing_id = 0;
    intptr_t caller_value = 0;
};

enum class LayoutMessage { Open, Click, FocusLost, Close };

// Sees every message after the kit has handled it.
using LayoutCallback = std::function<void(LayoutDialog& dialog, LayoutMessage message, int id, LayoutHeader& header)>;

// A layout dialog while it is open: its controls' state and the rules binding them to the
// caller's variables. Opening fills the controls (numeric values clamped into their range, and
// the clamped value stored back); a click on an id below 200, Esc or the close box (id 2) ends it;
// a click on a swatch opens the colour dialog, stores the chosen colour at once and never ends
// it. On the end every binding writes back.
class LayoutDialog : public platform::FormHandler
{
public:
    explicit LayoutDialog(DialogModel model, LayoutCallback callback = {}, intptr_t caller_value = 0);

    const DialogModel& model() const { return m_model; }
    platform::Form& form() { return m_form; }
    // False when the dialog's template could not be made: there is nothing to show.
    bool created() const { return m_created; }
    LayoutHeader& header() { return m_header; }
    // The tooltip a bound control shows; empty for the others.
    std::string tooltip(int id) const;
    int result() const { return m_header.closing_id; }

    void opened(platform::Form& form) override;
    void clicked(platform::Form& form, int id) override;
    void focus_lost(platform::Form& form, int id) override;
    void closed(platform::Form& form) override;
    bool ended() const override { return m_ended; }
    std::string tooltip(platform::Form& form, int id) override;
    bool paint(platform::Form& form, int id, uint32_t& colour) override;

private:
    void after(LayoutMessage message, int id);
    void commit();
    // A numeric edit's text into its variable, clamped, and shown again formatted.
    void commit_number(const LayoutBinding& binding);

    DialogModel m_model;
    platform::Form m_form;
    LayoutCallback m_callback;
    LayoutHeader m_header;
    bool m_ended = false;
    bool m_created = false;
};
