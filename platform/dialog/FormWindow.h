#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A dialog of ordinary controls that the caller fills and reads back: the window shows each
// control's state and writes what the viewer changes into it, so the caller's rules can be run on
// the same record with or without a window.
enum class FormControlKind { Static, Button, DefaultButton, CheckBox, Radio, Edit, Combo, DateTime, OwnerDrawn, GroupBox };

struct FormControl
{
    FormControlKind kind = FormControlKind::Static;
    int id = 0;
    int x = 0, y = 0, width = 0, height = 0; // dialog units
    uint32_t style = 0;                      // the window style it was made with
    std::string text;                        // caption; an edit's contents
    bool checked = false;
    std::vector<std::string> items; // combo box
    int selection = -1;
    int date[6] = {1970, 1, 1, 0, 0, 0}; // date picker: year, month, day, hour, minute, second
    std::string format;                  // and its display format (see DateFormat.h); empty for the style's
};

struct Form
{
    std::string title;
    int width = 0, height = 0; // dialog units
    std::vector<FormControl> controls;

    FormControl* find(int id);
};

// What the window tells its owner. A check box or radio button has already changed its state,
// a swatch its colour, when clicked arrives.
class FormHandler
{
public:
    virtual ~FormHandler() = default;
    // The window stands and is about to be shown: the moment to fill the controls.
    virtual void opened(Form& form) = 0;
    virtual void clicked(Form& form, int id) = 0;
    // An edit lost the keyboard focus.
    virtual void focus_lost(Form& form, int id) = 0;
    // Esc, or the window's close box.
    virtual void closed(Form& form) = 0;
    virtual bool ended() const = 0;
    // The text of the tip about to show for a control; empty shows none.
    virtual std::string tooltip(Form& form, int id) = 0;
    // An owner-drawn control is due to be drawn: true with the colour it is filled with (0x00BBGGRR,
    // outlined in black); false leaves it blank.
    virtual bool paint(Form& form, int id, uint32_t& colour) = 0;
};

// Shows the form in a captioned window centred on the screen and runs it until the handler says
// it has ended. Enter clicks the default button (sends 1 without one). False when no window can
// be made.
bool RunFormWindow(Form& form, FormHandler& handler);

// The open-file dialog: filters are {name, pattern} pairs ("*.png", "*.*"), the first selected;
// path starts as the current path and ends as the chosen one. Only an existing file in an
// existing folder is accepted. False when the viewer cancels or no window can be made.
struct FileFilter
{
    std::string name;
    std::string pattern;
};
bool RunOpenFileWindow(const std::vector<FileFilter>& filters, std::string& path);

// The colour dialog, with no owner. Flags: 0x1 start from colour, 0x2 open with the part that
// defines custom colours, 0x100 any colour. True with the chosen colour (0x00BBGGRR) and the
// custom colours as the viewer left them; false when cancelled or no window can be made.
struct ColourRequest
{
    uint32_t colour = 0;
    uint32_t custom[16] = {};
    uint32_t flags = 0;
};
bool RunColourWindow(ColourRequest& request);

} // namespace platform
