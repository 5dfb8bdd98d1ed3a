/*
 * Draws a date picker in immediate mode and applies the user's input directly to the control's
 * date. Each frame parses the format again, lays its fields out from left to right as click
 * targets, and then handles the up-down buttons or the calendar popup. Wheel and keyboard come
 * last, and only while a field is selected. The selected field, the digits typed so far and the
 * month shown live in the state passed in, so the caller must keep it from frame to frame. Changes
 * to the date show in the field text on the next frame, since the text is drawn before most input
 * is handled.
 */
#include "platform/dialog/DatePicker.h"

#include "platform/dialog/DateFormat.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>

namespace platform {

namespace {

constexpr uint32_t kUpDown = 0x1;
constexpr const char* kWeekdays[7] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
constexpr const char* kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

bool Editable(const DateField& field)
{
    return field.kind != DateFieldKind::Literal;
}

// The next editable field from `from` in direction step, or from itself when there is none.
int NextField(const std::vector<DateField>& fields, int from, int step)
{
    // A start of -1 with step 1 scans from the first field. The search doesn't wrap, so Right on
    // the last editable field stays there.
    for (int i = from + step; i >= 0 && i < static_cast<int>(fields.size()); i += step)
        if (Editable(fields[i]))
            return i;
    return from;
}

// Needs state.field to be a valid index into fields; DrawDatePicker checks that before calling.
void Keys(std::vector<DateField>& fields, FormControl& control, DatePickerState& state)
{
    DateField& field = fields[state.field];
    ImGuiIO& io = ImGui::GetIO();
    auto pressed = [](ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key)); };
    if (pressed(ImGuiKey_UpArrow) || pressed(ImGuiKey_DownArrow)) {
        StepField(field.kind, pressed(ImGuiKey_UpArrow) ? 1 : -1, control.date);
        // Digits typed before a step belong to the old value, so the next digit starts a new
        // number.
        state.typed.clear();
    }
    if (pressed(ImGuiKey_LeftArrow) || pressed(ImGuiKey_RightArrow)) {
        state.field = NextField(fields, state.field, pressed(ImGuiKey_LeftArrow) ? -1 : 1);
        state.typed.clear();
        return;
    }
    for (ImWchar c : io.InputQueueCharacters) {
        if (field.kind == DateFieldKind::AmPm && (c == 'a' || c == 'A' || c == 'p' || c == 'P')) {
            const bool pm = c == 'p' || c == 'P';
            // The step only toggles, so it is taken only when the typed half differs from the
            // current one: P at 15:00 changes nothing.
            if (pm != (control.date[3] >= 12))
                StepField(DateFieldKind::AmPm, 1, control.date);
            continue;
        }
        if (c < '0' || c > '9' || field.kind == DateFieldKind::AmPm)
            continue;
        // Digits collect over frames and the number so far is tried after each one. In a month
        // field, 1 sets January; a following 3 makes 13, which is refused, so January stays and
        // the selection moves on. A leading 0 is refused but kept, so 05 still gives 5.
        state.typed += static_cast<char>(c);
        const size_t most = field.kind == DateFieldKind::Year ? 4 : 2;
        int value = std::atoi(state.typed.c_str());
        // With 2024 shown, typing 25 gives 25 + 2024 / 100 * 100 = 2025. The first digit alone is
        // below 1601, so it leaves the date unchanged.
        if (field.kind == DateFieldKind::Year && field.letters <= 2 && state.typed.size() == 2)
            value += control.date[0] / 100 * 100; // "yy" types the years of the century shown
        const bool set = SetField(field.kind, value, control.date);
        // A year is typed in full before it must be one the picker holds.
        if (state.typed.size() >= most || (!set && state.typed.size() > 1 && field.kind != DateFieldKind::Year) ||
            (field.kind == DateFieldKind::Year && field.letters <= 2 && state.typed.size() >= 2)) {
            // The number is finished, so typing can carry on in the next editable field without an
            // arrow key.
            state.typed.clear();
            state.field = NextField(fields, state.field, 1);
        }
    }
    // Emptied so that a text box drawn later in the same frame doesn't take these characters as
    // well.
    io.InputQueueCharacters.resize(0);
}

void Calendar(FormControl& control, DatePickerState& state)
{
    // A month below 1 means that none has been picked yet, so the calendar starts at the control's
    // own date.
    if (state.shown_month < 1) {
        state.shown_year = control.date[0];
        state.shown_month = control.date[1];
    }
    // Paging moves only the month shown; the control's date changes when a day is clicked. Going
    // back from January gives December of the year before.
    if (ImGui::ArrowButton("##back", ImGuiDir_Left) && --state.shown_month < 1)
        state.shown_month = 12, --state.shown_year;
    ImGui::SameLine();
    char title[32];
    std::snprintf(title, sizeof title, "%s %d", kMonths[state.shown_month - 1], state.shown_year);
    ImGui::TextUnformatted(title);
    ImGui::SameLine(170);
    if (ImGui::ArrowButton("##forward", ImGuiDir_Right) && ++state.shown_month > 12)
        state.shown_month = 1, ++state.shown_year;
    // Holds the calendar to the same years that StepField and SetField accept.
    state.shown_year = std::clamp(state.shown_year, 1601, 9999);
    // ImGui wants EndTable only after a BeginTable that returned true, hence the early return.
    if (!ImGui::BeginTable("##days", 7))
        return;
    for (const char* day : kWeekdays) {
        ImGui::TableNextColumn();
        ImGui::TextDisabled("%s", day);
    }
    const int first = Weekday(state.shown_year, state.shown_month, 1);
    // Skips the cells before the 1st so that it falls under its weekday: a month starting on a
    // Wednesday skips three.
    for (int i = 0; i < first; ++i)
        ImGui::TableNextColumn();
    for (int day = 1; day <= DaysInMonth(state.shown_year, state.shown_month); ++day) {
        ImGui::TableNextColumn();
        char label[12];
        std::snprintf(label, sizeof label, "%d", day);
        // Compares the whole date, so the same day number isn't marked in other months.
        const bool chosen = day == control.date[2] && state.shown_month == control.date[1] && state.shown_year == control.date[0];
        if (ImGui::Selectable(label, chosen)) {
            control.date[0] = state.shown_year;
            control.date[1] = state.shown_month;
            control.date[2] = day;
            ImGui::CloseCurrentPopup();
        }
    }
    ImGui::EndTable();
}

} // namespace

void DrawDatePicker(FormControl& control, ImVec2 at, ImVec2 size, DatePickerState& state)
{
    std::vector<DateField> fields =
        ParseDateFormat(control.format.empty() ? DefaultDateFormat(control.style) : control.format);
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 origin = ImGui::GetWindowPos();
    const float button = size.y;
    const bool up_down = (control.style & kUpDown) != 0;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The draw list takes screen coordinates while SetCursorPos takes window ones, so origin is
    // added for the former throughout.
    const ImVec2 low(origin.x + at.x, origin.y + at.y), high(low.x + size.x, low.y + size.y);
    draw->AddRectFilled(low, high, ImGui::GetColorU32(ImGuiCol_FrameBg));
    draw->AddRect(low, high, ImGui::GetColorU32(ImGuiCol_Border));

    bool hovered_any = false;
    // The index outlives the frame it was set in, and a format with fewer fields would leave it
    // past the end.
    if (state.field >= static_cast<int>(fields.size()))
        state.field = -1;
    float x = at.x + style.FramePadding.x;
    const float text_y = at.y + (size.y - ImGui::GetTextLineHeight()) / 2;
    const float text_end = at.x + size.x - button - 2;
    // Cuts a long date off before the button instead of letting it run underneath.
    ImGui::PushClipRect(low, ImVec2(origin.x + text_end, high.y), true);
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        const std::string text = FieldText(fields[i], control.date);
        const ImVec2 extent = ImGui::CalcTextSize(text.c_str());
        if (Editable(fields[i])) {
            ImGui::SetCursorPos(ImVec2(x, at.y));
            ImGui::PushID(i);
            // ImGui doesn't accept an invisible button of zero width, so an empty text still gets
            // one pixel.
            if (ImGui::InvisibleButton("##field", ImVec2(std::max(extent.x, 1.0f), size.y))) {
                state.field = i;
                state.typed.clear();
            }
            hovered_any |= ImGui::IsItemHovered();
            ImGui::PopID();
            if (i == state.field)
                draw->AddRectFilled(ImVec2(origin.x + x, origin.y + text_y), ImVec2(origin.x + x + extent.x, origin.y + text_y + extent.y),
                                    ImGui::GetColorU32(ImGuiCol_TextSelectedBg));
        }
        draw->AddText(ImVec2(origin.x + x, origin.y + text_y), ImGui::GetColorU32(ImGuiCol_Text), text.c_str());
        x += extent.x;
    }
    ImGui::PopClipRect();

    if (up_down) {
        // With nothing selected the arrows act on the first editable field; the result is -1 if
        // the format has none.
        const int field = state.field >= 0 ? state.field : NextField(fields, -1, 1);
        // Two half-height buttons, each with its arrow.
        auto spin = [&](const char* id, float y, bool up) {
            ImGui::SetCursorPos(ImVec2(at.x + size.x - button, y));
            const bool pressed = ImGui::Button(id, ImVec2(button, size.y / 2));
            hovered_any |= ImGui::IsItemHovered();
            const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
            const float cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2, r = (b.y - a.y) / 4;
            const ImU32 ink = ImGui::GetColorU32(ImGuiCol_Text);
            if (up)
                draw->AddTriangleFilled(ImVec2(cx, cy - r), ImVec2(cx + 1.5f * r, cy + r), ImVec2(cx - 1.5f * r, cy + r), ink);
            else
                draw->AddTriangleFilled(ImVec2(cx - 1.5f * r, cy - r), ImVec2(cx + 1.5f * r, cy - r), ImVec2(cx, cy + r), ink);
            return pressed;
        };
        // spin stands first in the condition because it also draws the button, which must appear
        // even when there is no field to step.
        if (spin("##up", at.y, true) && field >= 0)
            StepField(fields[field].kind, 1, control.date);
        if (spin("##down", at.y + size.y / 2, false) && field >= 0)
            StepField(fields[field].kind, -1, control.date);
    } else {
        ImGui::SetCursorPos(ImVec2(at.x + size.x - button, at.y));
        if (ImGui::ArrowButton("##drop", ImGuiDir_Down)) {
            // Makes Calendar start again from the control's date each time it is opened.
            state.shown_month = 0;
            ImGui::OpenPopup("##calendar");
        }
        hovered_any |= ImGui::IsItemHovered();
        // Below the picker, or above it where the window ends too soon.
        const float tall = ImGui::GetFrameHeightWithSpacing() + 7 * (ImGui::GetTextLineHeight() + style.CellPadding.y * 2) +
                           2 * style.WindowPadding.y + style.ItemSpacing.y;
        const bool below = high.y + tall <= origin.y + ImGui::GetWindowHeight();
        // When placed above, the popup is kept from starting higher than the window's top edge.
        ImGui::SetNextWindowPos(ImVec2(low.x, below ? high.y : std::max(origin.y, low.y - tall)));
        if (ImGui::BeginPopup("##calendar")) {
            Calendar(control, state);
            ImGui::EndPopup();
            // An open calendar counts as part of the picker, so clicking in it doesn't drop the
            // selected field.
            hovered_any = true;
        }
    }
    if (state.field >= 0) {
        if (ImGui::IsMouseClicked(0) && !hovered_any)
            state.field = -1; // the focus went elsewhere
        else if (hovered_any && ImGui::GetIO().MouseWheel != 0)
            StepField(fields[state.field].kind, ImGui::GetIO().MouseWheel > 0 ? 1 : -1, control.date);
        // Tested again because the click handling just above may have cleared the selection, and
        // Keys uses it as an index.
        if (state.field >= 0)
            Keys(fields, control, state);
    }
}

} // namespace platform
