#include "platform/dialog/FormWindow.h"

#include "platform/dialog/DialogTemplate.h"
#include "platform/dialog/DialogWindow.h"

#include "backends/imgui_impl_sdl.h"
#include "backends/imgui_impl_sdlrenderer.h"
#include "imgui.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

FormControl* Form::find(int id)
{
    for (FormControl& control : controls)
        if (control.id == id)
            return &control;
    return nullptr;
}

namespace {

// The video back end's own allocations live as long as the process: not leak-checked.
struct Unchecked {
#if defined(__SANITIZE_ADDRESS__)
    Unchecked() { __lsan_disable(); }
    ~Unchecked() { __lsan_enable(); }
#else
    ~Unchecked() {}
#endif
};

constexpr const char* kFace = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

ImVec2 Pixels(float x, float y)
{
    return ImVec2(std::round(DialogUnitsToPixelsX(x)), std::round(DialogUnitsToPixelsY(y)));
}

// A captioned window with its own Dear ImGui context, drawn by SDL's software renderer so it
// stays off any OpenGL context.
class Window
{
public:
    ~Window()
    {
        Unchecked unchecked;
        if (m_context) {
            ImGui::SetCurrentContext(m_context);
            ImGui_ImplSDLRenderer_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext(m_context);
        }
        if (m_renderer)
            SDL_DestroyRenderer(m_renderer);
        if (m_window)
            SDL_DestroyWindow(m_window);
    }

    bool open(const std::string& title, int width, int height)
    {
        Unchecked unchecked;
        if (!InitDisplay())
            return false;
        m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_ALWAYS_ON_TOP);
        if (!m_window || !(m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE)))
            return false;
        m_context = ImGui::CreateContext();
        ImGui::SetCurrentContext(m_context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        if (std::filesystem::exists(kFace))
            io.Fonts->AddFontFromFileTTF(kFace, 13.0f);
        ImGui::StyleColorsLight();
        ImGui::GetStyle().WindowRounding = 0;
        ImGui::GetStyle().FrameBorderSize = 1;
        ImGui_ImplSDL2_InitForSDLRenderer(m_window);
        ImGui_ImplSDLRenderer_Init(m_renderer);
        SDL_RaiseWindow(m_window);
        return true;
    }

    // Waits a little for events; each is handed to key first, which may take it.
    template <class Key>
    void pump(Key key)
    {
        Unchecked unchecked;
        ImGui::SetCurrentContext(m_context);
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, 30))
            return;
        do {
            if (!key(event))
                ImGui_ImplSDL2_ProcessEvent(&event);
        } while (SDL_PollEvent(&event));
    }

    template <class Draw>
    void frame(Draw draw)
    {
        Unchecked unchecked;
        ImGui::SetCurrentContext(m_context);
        ImGui_ImplSDLRenderer_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        int width = 0, height = 0;
        SDL_GetWindowSize(m_window, &width, &height);
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)));
        ImGui::Begin("##form", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                            ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
        draw();
        ImGui::End();
        ImGui::Render();
        SDL_SetRenderDrawColor(m_renderer, 240, 240, 240, 255);
        SDL_RenderClear(m_renderer);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        SDL_RenderPresent(m_renderer);
    }

private:
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    ImGuiContext* m_context = nullptr;
};

bool IsClose(const SDL_Event& event)
{
    return event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

bool IsKey(const SDL_Event& event, SDL_Keycode a, SDL_Keycode b = SDLK_UNKNOWN)
{
    return event.type == SDL_KEYDOWN && !event.key.repeat &&
           (event.key.keysym.sym == a || (b != SDLK_UNKNOWN && event.key.keysym.sym == b));
}

ImVec4 ColourOf(uint32_t bgr)
{
    return ImVec4((bgr & 0xFF) / 255.0f, (bgr >> 8 & 0xFF) / 255.0f, (bgr >> 16 & 0xFF) / 255.0f, 1);
}

uint32_t BgrOf(const float (&rgb)[3])
{
    auto channel = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return channel(rgb[0]) | channel(rgb[1]) << 8 | channel(rgb[2]) << 16;
}

// Draws one control; returns true when the viewer clicked it (its state already changed).
bool DrawControl(FormControl& control, FormHandler& handler, Form& form, std::map<int, std::array<float, 3>>& picking)
{
    const ImVec2 at = Pixels(static_cast<float>(control.x), static_cast<float>(control.y));
    const ImVec2 size = Pixels(static_cast<float>(control.width), static_cast<float>(control.height));
    ImGui::SetCursorPos(at);
    ImGui::PushID(control.id);
    bool clicked = false;
    switch (control.kind) {
    case FormControlKind::Static:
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
        clicked = ImGui::Checkbox(control.text.c_str(), &control.checked);
        break;
    case FormControlKind::Radio:
        if ((clicked = ImGui::RadioButton(control.text.c_str(), control.checked)))
            control.checked = true;
        break;
    case FormControlKind::Edit: {
        char text[512];
        std::snprintf(text, sizeof text, "%s", control.text.c_str());
        ImGui::SetNextItemWidth(size.x);
        if (ImGui::InputText("##edit", text, sizeof text))
            control.text = text;
        if (ImGui::IsItemDeactivated())
            handler.focus_lost(form, control.id);
        break;
    }
    case FormControlKind::Combo: {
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
        ImGui::SetNextItemWidth(size.x);
        ImGui::InputScalarN("##date", ImGuiDataType_S32, control.date, 6);
        break;
    case FormControlKind::Swatch: {
        if (ImGui::ColorButton("##swatch", ColourOf(control.colour), ImGuiColorEditFlags_NoTooltip, size)) {
            const ImVec4 c = ColourOf(control.colour);
            picking[control.id] = {c.x, c.y, c.z};
            ImGui::OpenPopup("picker");
        }
        if (ImGui::BeginPopup("picker")) {
            float rgb[3];
            std::copy(picking[control.id].begin(), picking[control.id].end(), rgb);
            if (ImGui::ColorPicker3("##picker", rgb, ImGuiColorEditFlags_NoAlpha))
                std::copy(rgb, rgb + 3, picking[control.id].begin());
            if (ImGui::Button("OK")) {
                control.colour = BgrOf(rgb);
                clicked = true;
                ImGui::CloseCurrentPopup();
            }
            ImGui::SameLine();
            if (ImGui::Button("Cancel"))
                ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
        break;
    }
    case FormControlKind::Area:
        clicked = ImGui::InvisibleButton("##area", ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)));
        break;
    case FormControlKind::GroupBox: {
        const ImVec2 origin = ImGui::GetWindowPos();
        const float line = ImGui::GetTextLineHeight() / 2;
        ImDrawList* draw = ImGui::GetWindowDrawList();
        draw->AddRect(ImVec2(origin.x + at.x, origin.y + at.y + line),
                      ImVec2(origin.x + at.x + size.x, origin.y + at.y + size.y), IM_COL32(160, 160, 160, 255));
        ImGui::SetCursorPos(ImVec2(at.x + 6, at.y));
        ImGui::TextUnformatted(control.text.c_str());
        break;
    }
    }
    if (!control.tooltip.empty() && ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", control.tooltip.c_str());
    ImGui::PopID();
    return clicked;
}

} // namespace

bool RunFormWindow(Form& form, FormHandler& handler)
{
    Window window;
    const ImVec2 size = Pixels(static_cast<float>(form.width), static_cast<float>(form.height));
    if (!window.open(form.title, static_cast<int>(size.x), static_cast<int>(size.y)))
        return false;
    handler.opened(form);
    std::map<int, std::array<float, 3>> picking;
    while (!handler.ended()) {
        window.pump([&](const SDL_Event& event) {
            if (handler.ended())
                return true;
            if (IsClose(event) || IsKey(event, SDLK_ESCAPE)) {
                handler.closed(form);
                return true;
            }
            if (IsKey(event, SDLK_RETURN, SDLK_KP_ENTER)) {
                int id = 1;
                for (const FormControl& control : form.controls)
                    if (control.kind == FormControlKind::DefaultButton)
                        id = control.id;
                handler.clicked(form, id);
                return true;
            }
            return false;
        });
        if (handler.ended())
            break;
        std::vector<int> clicks;
        window.frame([&] {
            for (FormControl& control : form.controls)
                if (DrawControl(control, handler, form, picking))
                    clicks.push_back(control.id);
        });
        for (int id : clicks)
            if (!handler.ended())
                handler.clicked(form, id);
    }
    return true;
}

namespace {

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
    const std::string tail = Lower(pattern.substr(pattern.find('*') == 0 ? 1 : 0));
    const std::string lower = Lower(name);
    return lower.size() >= tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

bool RunOpenFileWindow(const std::vector<FileFilter>& filters, std::string& path)
{
    namespace fs = std::filesystem;
    Window window;
    if (!window.open("Open", 480, 320))
        return false;
    std::error_code error;
    fs::path start(path);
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
            std::vector<fs::directory_entry> entries;
            for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
                 !error && it != end; it.increment(error))
                if (it->is_directory(error) ||
                    (filter < static_cast<int>(filters.size()) && Matches(it->path().filename().string(), filters[filter].pattern)))
                    entries.push_back(*it);
            std::sort(entries.begin(), entries.end(), [&](const fs::directory_entry& a, const fs::directory_entry& b) {
                return std::make_pair(!a.is_directory(error), a.path().filename()) <
                       std::make_pair(!b.is_directory(error), b.path().filename());
            });
            if (ImGui::BeginListBox("##files", ImVec2(464, 200))) {
                if (ImGui::Selectable("..", false, ImGuiSelectableFlags_AllowDoubleClick) && ImGui::IsMouseDoubleClicked(0))
                    accept(folder.parent_path());
                for (const fs::directory_entry& entry : entries) {
                    const std::string file = entry.path().filename().string();
                    const std::string label = entry.is_directory(error) ? "[" + file + "]" : file;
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
