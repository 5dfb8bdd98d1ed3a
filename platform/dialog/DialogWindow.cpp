/*
 * Puts a DialogTemplate on the screen as a borderless SDL window drawn with Dear ImGui, and
 * carries what the user does back into a DialogState. RunModalDialog and ModelessDialog share one
 * Window type: open() makes it, handle() takes events in, and draw() paints a frame from the state
 * and returns a clicked id. The modal loop passes a DialogProc and turns clicks into commands
 * until the state has ended. The modeless form passes none and drops returned clicks, so its owner
 * works through state() and pump().
 */
#include "platform/dialog/DialogWindow.h"

#include "platform/dialog/LeakChecksOff.h"

#include "backends/imgui_impl_sdl.h"
#include "backends/imgui_impl_sdlrenderer.h"
#include "imgui.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace platform {
namespace {

// Metric twin of the dialogs' 8-point face, from the distribution's font package.
constexpr const char* kFontPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr float kFontPixels = 13.0f;

bool FileExists(const char* path)
{
    if (std::FILE* f = std::fopen(path, "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

void ApplyStyle()
{
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowPadding = ImVec2(0, 0);
    style.WindowRounding = 0;
    style.WindowBorderSize = 0;
    style.FrameRounding = 0;
    style.FrameBorderSize = 1;
    style.FramePadding = ImVec2(4, 2);
    style.PopupBorderSize = 1;
    style.PopupRounding = 0;
    style.DisabledAlpha = 0.45f;
    ImVec4* c = style.Colors;
    c[ImGuiCol_WindowBg] = ImVec4(0.94f, 0.94f, 0.94f, 1);
    c[ImGuiCol_PopupBg] = ImVec4(1, 1, 1, 1);
    c[ImGuiCol_Text] = ImVec4(0, 0, 0, 1);
    c[ImGuiCol_Border] = ImVec4(0.48f, 0.48f, 0.48f, 1);
    c[ImGuiCol_Button] = ImVec4(0.88f, 0.88f, 0.88f, 1);
    c[ImGuiCol_ButtonHovered] = ImVec4(0.90f, 0.95f, 1.00f, 1);
    c[ImGuiCol_ButtonActive] = ImVec4(0.80f, 0.89f, 0.97f, 1);
    c[ImGuiCol_FrameBg] = ImVec4(1, 1, 1, 1);
    c[ImGuiCol_FrameBgHovered] = ImVec4(0.95f, 0.97f, 1.00f, 1);
    c[ImGuiCol_FrameBgActive] = ImVec4(0.90f, 0.95f, 1.00f, 1);
    c[ImGuiCol_CheckMark] = ImVec4(0, 0, 0, 1);
    c[ImGuiCol_Header] = ImVec4(0.00f, 0.47f, 0.84f, 1);
    c[ImGuiCol_HeaderHovered] = ImVec4(0.00f, 0.47f, 0.84f, 0.8f);
}

// Rounds to the nearest pixel, halves away from zero: 10 units are 15 pixels across, and 17.5, so
// 18, down.
int Pixels(float units, bool horizontal)
{
    return static_cast<int>(std::lround(horizontal ? DialogUnitsToPixelsX(units) : DialogUnitsToPixelsY(units)));
}

} // namespace

bool InitDisplay()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    LeakChecksOff unchecked;
    SDL_DisplayMode mode;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GetNumVideoDisplays() > 0 &&
        SDL_GetDesktopDisplayMode(0, &mode) == 0)
        return true;
    // Why, for whoever reads standard error; the caller says what it means for the program.
    std::fprintf(stderr, "display: %s\n", SDL_GetError());
    return false;
}

bool DisplayIsSeen()
{
    // With video not yet up there is no driver to name, and the answer is false.
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    if (!driver)
        return false;
    for (const char* unseen : {"offscreen", "dummy", "evdev"}) {
        if (std::strcmp(driver, unseen) == 0) {
            std::fprintf(stderr, "display: SDL's %s driver shows no window\n", driver);
            return false;
        }
    }
    return true;
}

// Owns the SDL and ImGui objects of one dialog. The pointers stay null until open() reaches them,
// so when it gives up halfway the destructor releases just what was made.
struct ModelessDialog::Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ImGuiContext* context = nullptr;
    std::vector<SDL_Texture*> pictures; // one per control, null for the others
    std::string shown_title;
    bool list_open = false;  // a drop-down list is showing
    bool close_list = false; // Esc asked for it to close

    ~Window()
    {
        LeakChecksOff unchecked;
        // The backends keep their data in the context, and the renderer backend owns a font
        // texture, so they shut down while context and renderer still exist. A non-null context
        // means both were started: open() has no return between making it and starting them.
        if (context) {
            ImGui::SetCurrentContext(context);
            ImGui_ImplSDLRenderer_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext(context);
        }
        // Textures go before their renderer, since SDL_DestroyRenderer frees those it still holds
        // and their pointers would then dangle.
        for (SDL_Texture* texture : pictures)
            if (texture)
                SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
    }

    bool open(const DialogTemplate& dialog, const std::function<bool()>& abandon = {})
    {
        LeakChecksOff unchecked;
        // An empty abandon means the window stays wanted. Asking again between steps lets a caller
        // give up without waiting for the rest.
        const auto wanted = [&abandon] { return !abandon || !abandon(); };
        if (!wanted() || !InitDisplay())
            return false;
        window = SDL_CreateWindow(dialog.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  Pixels(dialog.width, true), Pixels(dialog.height, false),
                                  SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP);
        if (!window)
            return false;
        // A software renderer keeps the dialogs off the GL context the show makes later.
        if (!wanted())
            return false;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer || !wanted())
            return false;
        shown_title = dialog.title;
        // Adds an entry for each control, null where there is no picture, because draw() finds a
        // texture by the control's position. The state given to draw() must therefore keep its
        // controls in this template's order.
        for (const ControlTemplate& control : dialog.controls) {
            SDL_Texture* texture = nullptr;
            if (control.kind == ControlKind::Picture && control.image && control.image_size > 0) {
                // SDL reads the image in place, and the 1 below makes the loader close the stream.
                // A bitmap that cannot be loaded leaves a null texture, and the dialog opens
                // without it.
                SDL_RWops* bytes = SDL_RWFromConstMem(control.image, static_cast<int>(control.image_size));
                if (SDL_Surface* surface = SDL_LoadBMP_RW(bytes, 1)) {
                    texture = SDL_CreateTextureFromSurface(renderer, surface);
                    SDL_FreeSurface(surface);
                }
            }
            pictures.push_back(texture);
        }
        if (!wanted())
            return false;
        IMGUI_CHECKVERSION();
        context = ImGui::CreateContext();
        ImGui::SetCurrentContext(context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        // ImGui asserts on a font file it cannot open, so the file is tried first. With no font
        // added, ImGui uses its built-in one.
        if (FileExists(kFontPath))
            io.Fonts->AddFontFromFileTTF(kFontPath, kFontPixels);
        ApplyStyle();
        ImGui_ImplSDL2_InitForSDLRenderer(window);
        ImGui_ImplSDLRenderer_Init(renderer);
        SDL_RaiseWindow(window);
        return true;
    }

    // Draws one frame; returns the id of the control clicked in it, or 0.
    int draw(DialogState& state)
    {
        LeakChecksOff unchecked;
        // Another window may have made its own context current since the last frame.
        ImGui::SetCurrentContext(context);
        if (state.title() != shown_title) {
            shown_title = state.title();
            SDL_SetWindowTitle(window, shown_title.c_str());
        }
        ImGui_ImplSDLRenderer_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)));
        ImGui::Begin("##dialog", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse);
        // Zero stands for no click, so a control needs a non-zero id for its click to be noticed.
        int clicked = 0;
        list_open = false;
        const std::vector<DialogState::Control>& controls = state.controls();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const DialogState::Control& control = controls[i];
            const ControlTemplate& layout = control.layout;
            const ImVec2 size(static_cast<float>(Pixels(layout.width, true)),
                              static_cast<float>(Pixels(layout.height, false)));
            ImGui::SetCursorPos(ImVec2(static_cast<float>(Pixels(layout.x, true)),
                                       static_cast<float>(Pixels(layout.y, false))));
            // ImGui tells widgets apart by their label within the id stack. The control's id keeps
            // two buttons with the same text, or two lists both labelled ##list, distinct.
            ImGui::PushID(layout.id);
            ImGui::BeginDisabled(!control.enabled);
            switch (layout.kind) {
            case ControlKind::Picture:
                // A picture control takes its bitmap's own size.
                if (SDL_Texture* texture = pictures[i]) {
                    int w = 0, h = 0;
                    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
                    ImGui::Image(texture, ImVec2(static_cast<float>(w), static_cast<float>(h)));
                }
                break;
            case ControlKind::CheckBox: {
                // ImGui toggles this copy and leaves the state alone; the change is left to
                // ClickControl() once the id is returned.
                bool value = control.checked;
                if (ImGui::Checkbox(layout.text.c_str(), &value))
                    clicked = layout.id;
                break;
            }
            case ControlKind::PushButton:
            case ControlKind::DefaultPushButton:
                if (layout.kind == ControlKind::DefaultPushButton)
                    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
                if (ImGui::Button(layout.text.c_str(), size))
                    clicked = layout.id;
                if (layout.kind == ControlKind::DefaultPushButton)
                    ImGui::PopStyleVar();
                break;
            case ControlKind::ComboBox: {
                const int selection = control.selection;
                const char* preview = selection >= 0 ? control.items[selection].c_str() : "";
                // For example, a control 60 units high is 105 pixels. The closed box takes 17 (a
                // 13 pixel font with 2 pixels of padding above and below), so the list may drop
                // 88.
                ImGui::SetNextItemWidth(size.x);
                // The drop height counts the closed box, as a list's height does.
                ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(size.x, size.y - ImGui::GetFrameHeight()));
                if (ImGui::BeginCombo("##list", preview)) {
                    list_open = true;
                    if (close_list)
                        ImGui::CloseCurrentPopup();
                    // A choice goes straight into the state and is not returned as a click. The
                    // highlight compares with the selection read earlier, so it moves in the next
                    // frame.
                    for (int item = 0; item < static_cast<int>(control.items.size()); ++item)
                        if (ImGui::Selectable(control.items[item].c_str(), item == selection))
                            state.select(layout.id, item);
                    ImGui::EndCombo();
                }
                break;
            }
            }
            ImGui::EndDisabled();
            ImGui::PopID();
        }
        ImGui::End();
        // Cleared even when no list was drawn, so an old Esc cannot close a list opened later.
        close_list = false;
        ImGui::Render();
        SDL_SetRenderDrawColor(renderer, 240, 240, 240, 255);
        SDL_RenderClear(renderer);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        SDL_RenderPresent(renderer);
        return clicked;
    }

    // Hands an event to the dialog; keys and the close command go to the procedure when there is one.
    void handle(const SDL_Event& event, DialogState& state, DialogProc* proc)
    {
        ImGui::SetCurrentContext(context);
        // Without a procedure, Enter, Esc and the close command go to ImGui like other events, so
        // a modeless dialog stays up until its owner closes it.
        if (proc) {
            if (event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
                PressEscape(state, *proc);
                return;
            }
            // Repeats of a held key fall through to ImGui, so holding Enter presses the default
            // button once.
            if (event.type == SDL_KEYDOWN && !event.key.repeat) {
                const SDL_Keycode key = event.key.keysym.sym;
                if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                    PressEnter(state, *proc);
                    return;
                }
                if (key == SDLK_ESCAPE) {
                    // As in a dropped-down list box: Esc first closes the list.
                    if (list_open)
                        close_list = true;
                    else
                        PressEscape(state, *proc);
                    return;
                }
            }
        }
        ImGui_ImplSDL2_ProcessEvent(&event);
    }
};

int RunModalDialog(const DialogTemplate& dialog, DialogProc& proc)
{
    ModelessDialog::Window window;
    if (!window.open(dialog))
        return -1;
    DialogState state(dialog);
    proc.init(state);
    // init() may already end the dialog; then no frame is drawn and its result is returned at
    // once.
    while (!state.ended()) {
        SDL_Event event;
        LeakChecksOff unchecked;
        // Waits at most 30 ms so that frames keep coming without input, then takes the queued
        // events together before one drawing. Once a command ends the dialog, the remaining events
        // stay in the queue.
        if (SDL_WaitEventTimeout(&event, 30)) {
            do
                window.handle(event, state, &proc);
            while (!state.ended() && SDL_PollEvent(&event));
        }
        if (state.ended())
            break;
        // The click is acted on after the frame is finished, so the procedure can change the state
        // without disturbing draw()'s loop over the controls.
        if (int id = window.draw(state))
            ClickControl(state, proc, id);
    }
    return state.result();
}

// Defined here, where Window is complete, because destroying the unique_ptr to it needs the full
// type.
ModelessDialog::ModelessDialog() = default;
ModelessDialog::~ModelessDialog() = default;

bool ModelessDialog::open(const DialogTemplate& dialog, const std::function<bool()>& abandon)
{
    // Built aside and moved in on success, so a failed open() leaves window_ and state_ as they
    // were.
    auto window = std::make_unique<Window>();
    // The first drawing builds the font atlas, the dearest step: it too may be left undone.
    if (!window->open(dialog, abandon) || (abandon && abandon()))
        return false;
    window_ = std::move(window);
    state_ = std::make_unique<DialogState>(dialog);
    window_->draw(*state_);
    return true;
}

// Null before a successful open() and after close(). A pointer obtained earlier dies with close()
// or the next successful open().
DialogState* ModelessDialog::state()
{
    return state_.get();
}

void ModelessDialog::pump()
{
    if (!window_)
        return;
    SDL_Event event;
    {
        LeakChecksOff unchecked;
        // SDL keeps one event queue for the process, so this also takes events meant for other
        // windows.
        while (SDL_PollEvent(&event))
            window_->handle(event, *state_, nullptr);
    }
    window_->draw(*state_);
}

void ModelessDialog::close()
{
    window_.reset();
    state_.reset();
}

} // namespace platform
