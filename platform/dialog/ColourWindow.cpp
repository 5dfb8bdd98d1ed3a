/*
 * Runs a modal colour chooser: a grid of computed basic colours, sixteen custom slots held by the
 * request, and a picker that can be unfolded on the right. The working colour is the rgb array,
 * which swatch clicks and the picker overwrite and which is packed back into the request only when
 * the choice is confirmed. Each pass of the loop handles events first and then draws one frame,
 * and either step can end it by changing the state.
 */
#include "platform/dialog/FormFrame.h"
#include "platform/dialog/FormWindow.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

namespace {

constexpr uint32_t kStartFromColour = 0x1;
constexpr uint32_t kFullOpen = 0x2;

constexpr float kSwatch = 22, kSwatchHeight = 18, kGap = 5;
constexpr int kColumns = 8;

// Packs red into the lowest byte, then green, then blue, clamping each channel before rounding.
// For example (1, 0.5, 0) gives 255, 128 and 0, so 0x0080FF.
uint32_t Bgr(float r, float g, float b)
{
    auto channel = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return channel(r) | channel(g) << 8 | channel(b) << 16;
}

// The inverse of Bgr for the low 24 bits; the top byte is ignored and the result is opaque.
ImVec4 Colour(uint32_t bgr)
{
    return ImVec4((bgr & 0xFF) / 255.0f, (bgr >> 8 & 0xFF) / 255.0f, (bgr >> 16 & 0xFF) / 255.0f, 1);
}

// Eight hues in five shades, then a row of greys.
std::array<uint32_t, 48> BasicColours()
{
    constexpr float hues[kColumns] = {0, 30, 60, 120, 180, 210, 270, 320};
    // Each pair is value first, then saturation: the rows go from dark to full brightness, then
    // pale.
    constexpr float shades[5][2] = {{0.35f, 1.0f}, {0.7f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.6f}, {1.0f, 0.3f}};
    std::array<uint32_t, 48> colours{};
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < kColumns; ++column) {
            float r, g, b;
            ImGui::ColorConvertHSVtoRGB(hues[column] / 360, shades[row][1], shades[row][0], r, g, b);
            colours[row * kColumns + column] = Bgr(r, g, b);
        }
    for (int column = 0; column < kColumns; ++column) {
        // Runs from 0 to 1 over the eight columns, so the row starts at black and ends at white;
        // column 3 gives 3/7, or 109 per channel.
        const float v = column / static_cast<float>(kColumns - 1);
        colours[5 * kColumns + column] = Bgr(v, v, v);
    }
    return colours;
}

// A grid of swatches; true when one was clicked, whose index is then in clicked. The selected one
// is framed.
bool Swatches(const char* id, ImVec2 at, const uint32_t* colours, int count, int selected, int& clicked)
{
    bool any = false;
    ImGui::PushID(id);
    for (int i = 0; i < count; ++i) {
        // Fills row by row: swatch 10 lands in column 2 of row 1, 54 to the right of the start and
        // 23 below it.
        ImGui::SetCursorPos(ImVec2(at.x + (i % kColumns) * (kSwatch + kGap), at.y + (i / kColumns) * (kSwatchHeight + kGap)));
        // Every swatch has the label "##c", so the index is what keeps their ids apart.
        ImGui::PushID(i);
        if (i == selected)
            ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
        if (ImGui::ColorButton("##c", Colour(colours[i]), ImGuiColorEditFlags_NoTooltip, ImVec2(kSwatch, kSwatchHeight))) {
            clicked = i;
            any = true;
        }
        if (i == selected)
            ImGui::PopStyleVar();
        ImGui::PopID();
    }
    ImGui::PopID();
    return any;
}

} // namespace

bool RunColourWindow(ColourRequest& request)
{
    const std::array<uint32_t, 48> basic = BasicColours();
    bool full = (request.flags & kFullOpen) != 0;
    // Comes to 8 + 8 * 27 + 8 = 232, which is both the width of the folded window and the left
    // edge of the picker part; unfolded, the window is 472 wide.
    const float left = 8 + kColumns * (kSwatch + kGap) + 8;
    FormFrame window;
    // A window that can't be opened gives the caller the same answer as a cancel.
    if (!window.open("Color", static_cast<int>(full ? left + 240 : left), 318))
        return false;
    // The top byte is cut off so that the value can equal a basic colour, whose top byte is zero.
    const uint32_t start = (request.flags & kStartFromColour) ? request.colour & 0xFFFFFF : 0;
    float rgb[3] = {(start & 0xFF) / 255.0f, (start >> 8 & 0xFF) / 255.0f, (start >> 16 & 0xFF) / 255.0f};
    // A colour that isn't in the table gives 48, which matches no swatch, so none is framed. Black
    // gives 40, the first of the greys.
    int basic_selected = static_cast<int>(std::find(basic.begin(), basic.end(), start) - basic.begin());
    int custom_selected = 0;
    enum { Open, Cancelled, Chosen } state = Open;
    while (state == Open) {
        window.pump([&](const SDL_Event& event) {
            if (IsClose(event) || IsKey(event, SDLK_ESCAPE))
                state = Cancelled;
            else if (IsKey(event, SDLK_RETURN, SDLK_KP_ENTER))
                state = Chosen;
            else
                return false;
            return true;
        });
        // Leaves before another frame is drawn, since a button in it could replace the state the
        // key has just set.
        if (state != Open)
            break;
        window.frame([&] {
            int clicked = -1;
            ImGui::SetCursorPos(ImVec2(8, 8));
            ImGui::TextUnformatted("Basic colors:");
            if (Swatches("basic", ImVec2(8, 26), basic.data(), 48, basic_selected, clicked)) {
                basic_selected = clicked;
                const ImVec4 c = Colour(basic[clicked]);
                rgb[0] = c.x, rgb[1] = c.y, rgb[2] = c.z;
            }
            ImGui::SetCursorPos(ImVec2(8, 170));
            ImGui::TextUnformatted("Custom colors:");
            // A click here both loads the slot's colour and makes the slot the target of the next
            // "Add to Custom Colors".
            if (Swatches("custom", ImVec2(8, 188), request.custom, 16, custom_selected, clicked)) {
                custom_selected = clicked;
                basic_selected = -1;
                const ImVec4 c = Colour(request.custom[clicked]);
                rgb[0] = c.x, rgb[1] = c.y, rgb[2] = c.z;
            }
            ImGui::SetCursorPos(ImVec2(8, 244));
            // The button below may set full between the push and the pop, so both test this copy;
            // testing full itself would pop a style that was never pushed.
            const bool was_full = full;
            if (was_full)
                ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.5f);
            if (ImGui::Button("Define Custom Colors >>", ImVec2(left - 16, 22)) && !full) {
                full = true;
                window.resize(static_cast<int>(left + 240), 318);
            }
            if (was_full)
                ImGui::PopStyleVar();
            ImGui::SetCursorPos(ImVec2(8, 282));
            if (ImGui::Button("OK", ImVec2(70, 22)))
                state = Chosen;
            ImGui::SetCursorPos(ImVec2(86, 282));
            if (ImGui::Button("Cancel", ImVec2(70, 22)))
                state = Cancelled;
            if (full) {
                ImGui::SetCursorPos(ImVec2(left, 8));
                ImGui::SetNextItemWidth(224);
                // The picker edits rgb in place, and the result need no longer match the framed
                // basic colour.
                if (ImGui::ColorPicker3("##define", rgb, ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_DisplayRGB |
                                                            ImGuiColorEditFlags_PickerHueBar | ImGuiColorEditFlags_NoSidePreview))
                    basic_selected = -1;
                ImGui::SetCursorPos(ImVec2(left, 244));
                ImGui::ColorButton("Color|Solid", ImVec4(rgb[0], rgb[1], rgb[2], 1), ImGuiColorEditFlags_NoTooltip,
                                   ImVec2(224, 22));
                ImGui::SetCursorPos(ImVec2(left, 282));
                if (ImGui::Button("Add to Custom Colors", ImVec2(224, 22))) {
                    // Goes straight into the request, so an added colour stays there even if the
                    // window is then cancelled. The target moves on by one, from slot 15 back to
                    // 0.
                    request.custom[custom_selected] = Bgr(rgb[0], rgb[1], rgb[2]);
                    custom_selected = (custom_selected + 1) % 16;
                }
            }
        });
    }
    if (state == Chosen)
        request.colour = Bgr(rgb[0], rgb[1], rgb[2]);
    return state == Chosen;
}

} // namespace platform
