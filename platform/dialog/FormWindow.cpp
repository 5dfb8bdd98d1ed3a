/*
 * Runs two modal dialogs drawn with Dear ImGui in SDL windows: a form of controls owned by the
 * caller, and an open-file chooser. Each turn of a loop first takes the pending events, then draws
 * one frame, and stops once an end state is seen. In the form loop, drawing writes the viewer's
 * changes straight into the Form, while clicks are collected and reach the handler after the
 * frame. The form's tips live in a second window, fed by the same events, timed inside the form's
 * frame and drawn after it.
 */
#include "platform/dialog/FormWindow.h"

#include "platform/dialog/DatePicker.h"
#include "platform/dialog/FormFrame.h"
#include "platform/dialog/Tooltips.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

namespace platform {

// The first control with the id wins. The pointer leads into the controls vector, so adding or
// removing controls makes it invalid.
FormControl* Form::find(int id)
{
    for (FormControl& control : controls)
        if (control.id == id)
            return &control;
    return nullptr;
}

namespace {

// Draws one control; returns true when the viewer clicked it (its state already changed).
bool DrawControl(FormControl& control, FormHandler& handler, Form& form, std::map<int, DatePickerState>& pickers)
{
    const ImVec2 at = Pixels(static_cast<float>(control.x), static_cast<float>(control.y));
    const ImVec2 size = Pixels(static_cast<float>(control.width), static_cast<float>(control.height));
    ImGui::SetCursorPos(at);
    // The control's id scopes the fixed labels below, such as "##edit"; without it all edits of a
    // form would share one ImGui identity.
    ImGui::PushID(control.id);
    bool clicked = false;
    switch (control.kind) {
    case FormControlKind::Static:
        // The wrap position is measured from the window's left edge, not from the text, hence the
        // sum.
        ImGui::PushTextWrapPos(at.x + size.x);
        ImGui::TextUnformatted(control.text.c_str());
        ImGui::PopTextWrapPos();
        break;
    case FormControlKind::Button:
    case FormControlKind::DefaultButton:
        if (control.kind == FormControlKind::DefaultButton)
            ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
        clicked = ImGui::Button(control.text.c_str(), size);
        if (control.kind == FormControlKind::DefaultButton)
            ImGui::PopStyleVar();
        break;
    case FormControlKind::CheckBox:
        // ImGui flips the checked field itself, so the new state is in place before the click is
        // reported.
        clicked = ImGui::Checkbox(control.text.c_str(), &control.checked);
        break;
    case FormControlKind::Radio:
        // RadioButton only reports the click, so the state is set here. No other radio button is
        // cleared here.
        if ((clicked = ImGui::RadioButton(control.text.c_str(), control.checked)))
            control.checked = true;
        break;
    case FormControlKind::Edit: {
        // ImGui edits a fixed buffer holding up to 511 bytes and a terminator. The control's text
        // is replaced only when InputText reports a change, so a longer text stays whole until it
        // is edited.
        char text[512];
        std::snprintf(text, sizeof text, "%s", control.text.c_str());
        ImGui::SetNextItemWidth(size.x);
        if (ImGui::InputText("##edit", text, sizeof text))
            control.text = text;
        // This asks about the item drawn last, so it must directly follow InputText. The text is
        // stored by then, and the handler sees the final contents.
        if (ImGui::IsItemDeactivated())
            handler.focus_lost(form, control.id);
        break;
    }
    case FormControlKind::Combo: {
        // A selection of -1, or one past the items, shows an empty preview instead of indexing the
        // list. A new choice is written to selection but is not reported as a click.
        const bool chosen = control.selection >= 0 && control.selection < static_cast<int>(control.items.size());
        ImGui::SetNextItemWidth(size.x);
        if (ImGui::BeginCombo("##combo", chosen ? control.items[control.selection].c_str() : "")) {
            for (int i = 0; i < static_cast<int>(control.items.size()); ++i)
                if (ImGui::Selectable(control.items[i].c_str(), i == control.selection))
                    control.selection = i;
            ImGui::EndCombo();
        }
        break;
    }
    case FormControlKind::DateTime:
        // The map makes a picker's state on its first draw and keeps it from frame to frame under
        // the control's id.
        DrawDatePicker(control, at, size, pickers[control.id]);
        break;
    case FormControlKind::OwnerDrawn: {
        // ImGui does not accept a button of zero size, so each side is at least one pixel. Clicks
        // count even when paint leaves the control blank.
        clicked = ImGui::InvisibleButton("##owner", ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)));
        uint32_t colour = 0;
        if (handler.paint(form, control.id, colour)) {
            // The cursor position is relative to the window but the draw list works in screen
            // coordinates, so the window's origin is added.
            const ImVec2 origin = ImGui::GetWindowPos();
            const ImVec2 low(origin.x + at.x, origin.y + at.y), high(low.x + size.x, low.y + size.y);
            ImDrawList* draw = ImGui::GetWindowDrawList();
            // The lowest byte is red: 0x00336699 gives red 0x99, green 0x66 and blue 0x33, drawn
            // fully opaque.
            draw->AddRectFilled(low, high, IM_COL32(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF, 255));
            draw->AddRect(low, high, IM_COL32(0, 0, 0, 255));
        }
        break;
    }
    case FormControlKind::GroupBox: {
        const ImVec2 origin = ImGui::GetWindowPos();
        // Half a text line down, the frame's top edge runs through the middle of the caption's
        // height.
        const float line = ImGui::GetTextLineHeight() / 2;
        ImDrawList* draw = ImGui::GetWindowDrawList();
        draw->AddRect(ImVec2(origin.x + at.x, origin.y + at.y + line),
                      ImVec2(origin.x + at.x + size.x, origin.y + at.y + size.y), IM_COL32(160, 160, 160, 255));
        ImGui::SetCursorPos(ImVec2(at.x + 6, at.y));
        ImGui::TextUnformatted(control.text.c_str());
        break;
    }
    }
    // No case returns early, so the id pushed above is popped for every kind of control.
    ImGui::PopID();
    return clicked;
}

} // namespace

namespace {

// The child a mouse message goes to: the first in creation order under the point. Static texts and
// group boxes let the pointer through to what lies below.
int ChildAt(const Form& form, float x, float y)
{
    for (const FormControl& control : form.controls) {
        if (control.kind == FormControlKind::Static || control.kind == FormControlKind::GroupBox)
            continue;
        const ImVec2 at = Pixels(static_cast<float>(control.x), static_cast<float>(control.y));
        const ImVec2 size = Pixels(static_cast<float>(control.width), static_cast<float>(control.height));
        // The right and bottom edges are outside: a control at x 10 with width 20 covers pixels 10
        // to 29, so a neighbour starting at 30 does not overlap it.
        if (x >= at.x && y >= at.y && x < at.x + size.x && y < at.y + size.y)
            return control.id;
    }
    return Tooltips::kNone;
}

// The message a mouse event is, or 0.
uint32_t MouseMessageOf(const SDL_Event& event, int& x, int& y)
{
    switch (event.type) {
    case SDL_MOUSEMOTION:
        x = event.motion.x, y = event.motion.y;
        return kMouseMove;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        x = event.button.x, y = event.button.y;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // Only a click count of exactly 2 is a double click; a third quick press is a plain press
        // again.
        if (event.button.button == SDL_BUTTON_LEFT)
            return down ? (event.button.clicks == 2 ? kLeftDoubleClick : kLeftDown) : kLeftUp;
        if (event.button.button == SDL_BUTTON_RIGHT)
            return down ? kRightDown : kRightUp;
        return 0;
    }
    default: return 0;
    }
}

// The dialog's tooltips: a tip window of its own and every control but the static texts a tool;
// the text is asked for when a tip falls due. When the tip window cannot be made the dialog goes
// without tips.
class DialogTips
{
public:
    void install(const Form& form)
    {
        // Without a window no tool is registered, so no tip can fall due and the later calls never
        // draw or hide the window.
        if (!m_window.open("", 8, 8, SDL_WINDOW_TOOLTIP))
            return;
        for (const FormControl& control : form.controls)
            if (control.kind != FormControlKind::Static)
                m_tips.add_tool(control.id);
    }

    // The hook: the mouse messages of the dialog's children go to the tooltip window.
    void hook(const Form& form, const SDL_Event& event)
    {
        // A position of -1, -1 lies outside controls placed at non-negative coordinates, so the
        // next tick finds no child and the tip goes.
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_LEAVE)
            m_x = m_y = -1; // the pointer is on no child any more
        int x = 0, y = 0;
        const uint32_t message = MouseMessageOf(event, x, y);
        if (message == kMouseMove) {
            m_x = x;
            m_y = y;
        }
        // For events that are not mouse messages the point is just 0, 0; the message is then 0,
        // which is not relayed, so the child found does not matter.
        const int child = ChildAt(form, static_cast<float>(x), static_cast<float>(y));
        if (IsRelayed(message) && child != Tooltips::kNone)
            m_tips.relay(message, child, SDL_GetTicks());
    }

    // The tooltip window's timer, run in the dialog's frame, where the tip's text is measured.
    void tick(Form& form, FormHandler& handler, const FormFrame& dialog)
    {
        // The last known position is tested again in each frame, so leaving a control is noticed
        // even when no message was relayed for it.
        const int pointer = ChildAt(form, static_cast<float>(m_x), static_cast<float>(m_y));
        // The tick returns true once per tip, so the text is asked for once and kept in m_text for
        // the following frames.
        if (m_tips.tick(pointer, SDL_GetTicks())) {
            m_text = handler.tooltip(form, m_tips.showing());
            if (m_text.empty())
                m_tips.withdraw();
        }
        if (m_tips.showing() == Tooltips::kNone)
            return;
        // Below the pointer, kept on the screen.
        const ImVec2 pad = ImGui::GetStyle().WindowPadding;
        const ImVec2 text = ImGui::CalcTextSize(m_text.c_str());
        const SDL_Point origin = dialog.origin();
        const SDL_Rect screen = dialog.screen();
        // Padding is added on both sides because the text is later drawn one padding in from the
        // top left corner.
        m_place.w = static_cast<int>(text.x + 2 * pad.x);
        m_place.h = static_cast<int>(text.y + 2 * pad.y);
        // On a screen 1920 wide starting at 0, a tip 200 wide at pointer x 1850 moves left to
        // 1720. The outer max is applied last, so a tip wider than the screen keeps its left edge
        // visible.
        m_place.x = std::max(screen.x, std::min(origin.x + m_x, screen.x + screen.w - m_place.w));
        const int below = origin.y + m_y + 20;
        // A tip that would cross the bottom goes above the pointer: with a screen height of 1080,
        // pointer y 1050 and tip height 24, 1070 + 24 is too low, so it stands at 1022.
        m_place.y = below + m_place.h <= screen.y + screen.h ? below : origin.y + m_y - 4 - m_place.h;
    }

    // Shows, moves or hides the tip window, after the dialog's frame.
    void present()
    {
        if (m_tips.showing() == Tooltips::kNone) {
            // The window is hidden once, on the change from shown to not shown.
            if (m_shown)
                m_window.hide();
            m_shown = false;
            return;
        }
        // The window is placed only when it appears or its rectangle has changed; while a tip
        // shows, the rectangle follows the pointer.
        if (!m_shown || !SDL_RectEquals(&m_place, &m_placed)) {
            m_window.place(m_place.x, m_place.y, m_place.w, m_place.h);
            m_placed = m_place;
            m_shown = true;
        }
        m_window.frame([&] {
            const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
            ImDrawList* draw = ImGui::GetWindowDrawList();
            draw->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), IM_COL32(255, 255, 225, 255));
            draw->AddRect(at, ImVec2(at.x + size.x, at.y + size.y), IM_COL32(0, 0, 0, 255));
            ImGui::SetCursorPos(ImGui::GetStyle().WindowPadding);
            ImGui::TextUnformatted(m_text.c_str());
        });
    }

private:
    FormFrame m_window;
    Tooltips m_tips;
    std::string m_text;
    int m_x = -1, m_y = -1;
    // The place worked out by the latest tick, and the one last given to the window.
    SDL_Rect m_place{}, m_placed{};
    bool m_shown = false;
};

} // namespace

bool RunFormWindow(Form& form, FormHandler& handler)
{
    FormFrame window;
    const ImVec2 size = Pixels(static_cast<float>(form.width), static_cast<float>(form.height));
    if (!window.open(form.title, static_cast<int>(size.x), static_cast<int>(size.y)))
        return false;
    // The handler fills the form before the tips are installed, so controls added here become
    // tools too. If it ends the dialog at once, the loop is skipped and the result is still true.
    handler.opened(form);
    DialogTips tips;
    tips.install(form);
    std::map<int, DatePickerState> pickers;
    while (!handler.ended()) {
        window.pump([&](const SDL_Event& event) {
            // One pump can deliver several events; after one of them ends the dialog, the handler
            // gets no more of them.
            if (handler.ended())
                return true;
            tips.hook(form, event);
            if (IsClose(event) || IsKey(event, SDLK_ESCAPE)) {
                handler.closed(form);
                return true;
            }
            if (IsKey(event, SDLK_RETURN, SDLK_KP_ENTER)) {
                // The loop does not stop at a match, so with several default buttons the last one
                // is clicked.
                int id = 1;
                for (const FormControl& control : form.controls)
                    if (control.kind == FormControlKind::DefaultButton)
                        id = control.id;
                handler.clicked(form, id);
                return true;
            }
            return false;
        });
        // An event may have ended the dialog; leaving here keeps the draw from calling paint,
        // focus_lost or tooltip on an ended handler.
        if (handler.ended())
            break;
        std::vector<int> clicks;
        // DrawControl can call focus_lost and paint while this loop walks the controls, so those
        // two must not add or remove any. Handlers of clicked may, since clicks are kept as ids
        // and delivered after the loop.
        window.frame([&] {
            for (FormControl& control : form.controls)
                if (DrawControl(control, handler, form, pickers))
                    clicks.push_back(control.id);
            tips.tick(form, handler, window);
        });
        tips.present();
        // A click may open a modal window of its own (the colour dialog): only between frames.
        for (int id : clicks)
            if (!handler.ended())
                handler.clicked(form, id);
    }
    // True only says that the window ran; the outcome is the handler's to keep.
    return true;
}

namespace {

// Works byte by byte. The unsigned char parameter matters because tolower is undefined for
// negative values other than EOF.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// "*.*" takes every file; "*.png" those ending in ".png", in any case.
bool Matches(const std::string& name, const std::string& pattern)
{
    if (pattern == "*.*" || pattern == "*")
        return true;
    // Only a leading star is dropped, so "*.PNG" becomes ".png" and matches "Photo.Png". A pattern
    // without a star is compared as an ending as well.
    const std::string tail = Lower(pattern.substr(pattern.find('*') == 0 ? 1 : 0));
    const std::string lower = Lower(name);
    // The length is checked first, since the subtraction would wrap for a name shorter than the
    // ending.
    return lower.size() >= tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

// The caller's path changes only when a file is accepted; cancelling leaves it as it was.
bool RunOpenFileWindow(const std::vector<FileFilter>& filters, std::string& path)
{
    namespace fs = std::filesystem;
    FormFrame window;
    if (!window.open("Open", 480, 320))
        return false;
    // Passing an error code makes the file system calls report failure through it rather than
    // throw.
    std::error_code error;
    fs::path start(path);
    // A folder is opened as such and a file path opens its parent. An empty path, or one whose
    // folder does not exist, falls back to the current directory.
    fs::path folder = fs::is_directory(start, error) ? start : start.parent_path();
    if (folder.empty() || !fs::is_directory(folder, error))
        folder = fs::current_path(error);
    std::string name = fs::is_directory(start, error) ? "" : start.filename().string();
    int filter = 0;
    enum { Open, Cancelled, Chosen } state = Open;

    // An existing file is the answer; a folder is entered; anything else is not accepted.
    auto accept = [&](const fs::path& candidate) {
        const fs::path full = candidate.is_absolute() ? candidate : folder / candidate;
        if (fs::is_directory(full, error)) {
            // The canonical form resolves ".." and links, so the path shown does not grow as the
            // viewer moves around. The old name is cleared as it belonged to the folder just left.
            folder = fs::canonical(full, error);
            name.clear();
        } else if (fs::is_regular_file(full, error)) {
            path = full.string();
            state = Chosen;
        }
    };
    while (state == Open) {
        window.pump([&](const SDL_Event& event) {
            if (IsClose(event) || IsKey(event, SDLK_ESCAPE)) {
                state = Cancelled;
                return true;
            }
            return false;
        });
        if (state != Open)
            break;
        window.frame([&] {
            ImGui::SetCursorPos(ImVec2(8, 8));
            ImGui::TextUnformatted(folder.string().c_str());
            ImGui::SetCursorPos(ImVec2(8, 28));
            // The folder is read again in each frame, so a new filter or folder takes effect
            // without further bookkeeping.
            std::vector<fs::directory_entry> entries;
            for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
                 !error && it != end; it.increment(error))
                if (it->is_directory(error) ||
                    (filter < static_cast<int>(filters.size()) && Matches(it->path().filename().string(), filters[filter].pattern)))
                    entries.push_back(*it);
            // False sorts before true, so the negated test puts folders first: a folder "z" comes
            // before a file "a.png". Names decide within each group.
            std::sort(entries.begin(), entries.end(), [&](const fs::directory_entry& a, const fs::directory_entry& b) {
                return std::make_pair(!a.is_directory(error), a.path().filename()) <
                       std::make_pair(!b.is_directory(error), b.path().filename());
            });
            if (ImGui::BeginListBox("##files", ImVec2(464, 200))) {
                // The flag lets the second press of a double click be reported. At the root the
                // parent path is the root itself, so ".." stays there.
                if (ImGui::Selectable("..", false, ImGuiSelectableFlags_AllowDoubleClick) && ImGui::IsMouseDoubleClicked(0))
                    accept(folder.parent_path());
                for (const fs::directory_entry& entry : entries) {
                    const std::string file = entry.path().filename().string();
                    const std::string label = entry.is_directory(error) ? "[" + file + "]" : file;
                    // One click only copies the name into the edit field; a double click accepts
                    // the entry. Entering a folder here does not disturb the loop, which walks the
                    // list already read.
                    if (ImGui::Selectable(label.c_str(), file == name, ImGuiSelectableFlags_AllowDoubleClick)) {
                        name = file;
                        if (ImGui::IsMouseDoubleClicked(0))
                            accept(entry.path());
                    }
                }
                ImGui::EndListBox();
            }
            char text[260];
            std::snprintf(text, sizeof text, "%s", name.c_str());
            ImGui::SetCursorPos(ImVec2(8, 236));
            ImGui::SetNextItemWidth(300);
            if (ImGui::InputText("##name", text, sizeof text))
                name = text;
            ImGui::SetCursorPos(ImVec2(8, 262));
            ImGui::SetNextItemWidth(300);
            if (ImGui::BeginCombo("##filter", filter < static_cast<int>(filters.size()) ? filters[filter].name.c_str() : "")) {
                for (int i = 0; i < static_cast<int>(filters.size()); ++i)
                    if (ImGui::Selectable(filters[i].name.c_str(), i == filter))
                        filter = i;
                ImGui::EndCombo();
            }
            ImGui::SetCursorPos(ImVec2(320, 234));
            // An empty name is ignored, because joined to the folder it would name the folder
            // itself and merely enter it again.
            if (ImGui::Button("Open", ImVec2(150, 22)) && !name.empty())
                accept(name);
            ImGui::SetCursorPos(ImVec2(320, 260));
            if (ImGui::Button("Cancel", ImVec2(150, 22)))
                state = Cancelled;
        });
    }
    return state == Chosen;
}

} // namespace platform
