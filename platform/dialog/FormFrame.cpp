/*
 * Wraps an SDL window, its software renderer and its own ImGui context for dialogs that draw their
 * contents themselves. After open() succeeds, the owner alternates pump() and frame(): pump() goes
 * through wait(), ours() and forward(), while frame() puts the caller's drawing between begin()
 * and end(). Since several of these can be open at once, wait() and begin() make this window's
 * context current, and the steps after them rely on that.
 */
#include "platform/dialog/FormFrame.h"

#include "platform/dialog/DialogTemplate.h"
#include "platform/dialog/DialogWindow.h"
#include "platform/dialog/LeakChecksOff.h"

#include "backends/imgui_impl_sdl.h"
#include "backends/imgui_impl_sdlrenderer.h"

#include <cmath>
#include <filesystem>


namespace platform {

namespace {

constexpr const char* kFace = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

} // namespace

// Halves round away from zero: 50 by 14 units gives 75 by 24.5, so 75 by 25 pixels.
ImVec2 Pixels(float x, float y)
{
    return ImVec2(std::round(DialogUnitsToPixelsX(x)), std::round(DialogUnitsToPixelsY(y)));
}

FormFrame::~FormFrame()
{
    LeakChecksOff unchecked;
    if (m_context) {
        // The backends shut down whichever context is current, so this one is selected first and
        // the earlier one remembered.
        ImGuiContext* before = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(m_context);
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(m_context);
        // A window that was open under this one goes on with its own context.
        ImGui::SetCurrentContext(before != m_context ? before : nullptr);
    }
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
}

bool FormFrame::open(const std::string& title, int width, int height, uint32_t flags)
{
    LeakChecksOff unchecked;
    if (!InitDisplay())
        return false;
    // A tooltip is created hidden because its place is not known yet, and it is not raised below,
    // as raising would take the focus from the window it belongs to.
    const bool tip = (flags & SDL_WINDOW_TOOLTIP) != 0;
    if (tip)
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_ALWAYS_ON_TOP | flags);
    // On failure the destructor releases whatever was made; the context is still null then, so it
    // skips the backends.
    if (!m_window || !(m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE)))
        return false;
    m_id = SDL_GetWindowID(m_window);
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
    if (!tip)
        SDL_RaiseWindow(m_window);
    return true;
}

void FormFrame::place(int x, int y, int width, int height)
{
    // Position and size are set before showing, so the window does not flash up at the centre
    // where it was created.
    SDL_SetWindowPosition(m_window, x, y);
    SDL_SetWindowSize(m_window, width, height);
    SDL_ShowWindow(m_window);
}

SDL_Point FormFrame::origin() const
{
    SDL_Point at{0, 0};
    SDL_GetWindowPosition(m_window, &at.x, &at.y);
    return at;
}

SDL_Rect FormFrame::screen() const
{
    SDL_Rect bounds{0, 0, 0, 0};
    // The usable bounds leave out panels and docks. When the window's display or those bounds
    // cannot be had, the full bounds of display 0 serve.
    const int display = SDL_GetWindowDisplayIndex(m_window);
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &bounds) != 0)
        SDL_GetDisplayBounds(0, &bounds);
    return bounds;
}

bool FormFrame::wait(SDL_Event& event)
{
    LeakChecksOff unchecked;
    // Selected here because pump() calls key() and forward() next, and neither selects a context
    // itself.
    ImGui::SetCurrentContext(m_context);
    return SDL_WaitEventTimeout(&event, 30) != 0;
}

// SDL keeps the window id in a different member for each event type. Types not listed, such as
// SDL_QUIT, count as this window's.
bool FormFrame::ours(const SDL_Event& event) const
{
    uint32_t id = 0;
    switch (event.type) {
    case SDL_WINDOWEVENT: id = event.window.windowID; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: id = event.key.windowID; break;
    case SDL_TEXTEDITING: id = event.edit.windowID; break;
    case SDL_TEXTINPUT: id = event.text.windowID; break;
    case SDL_MOUSEMOTION: id = event.motion.windowID; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: id = event.button.windowID; break;
    case SDL_MOUSEWHEEL: id = event.wheel.windowID; break;
    default: return true;
    }
    // Events made up without a window (as tests push them) belong to whichever window is on top.
    return id == 0 || id == m_id;
}

void FormFrame::forward(const SDL_Event& event)
{
    LeakChecksOff unchecked;
    ImGui_ImplSDL2_ProcessEvent(&event);
}

void FormFrame::begin()
{
    LeakChecksOff unchecked;
    ImGui::SetCurrentContext(m_context);
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    int width = 0, height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)));
    // Covers the whole client area, so positions the caller sets inside it are client pixels.
    ImGui::Begin("##form", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
}

void FormFrame::end()
{
    LeakChecksOff unchecked;
    ImGui::End();
    ImGui::Render();
    SDL_SetRenderDrawColor(m_renderer, 240, 240, 240, 255);
    SDL_RenderClear(m_renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(m_renderer);
}

// SDL adds SDL_QUIT when the last window is closed; with others still open only the window's own
// close event comes, so both are tested.
bool IsClose(const SDL_Event& event)
{
    return event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

// Tells whether a fresh press of a, or of b when one is given, has arrived; repeats of a held key
// do not count. Without the SDLK_UNKNOWN test, a key SDL cannot name would match the default b.
bool IsKey(const SDL_Event& event, SDL_Keycode a, SDL_Keycode b)
{
    return event.type == SDL_KEYDOWN && !event.key.repeat &&
           (event.key.keysym.sym == a || (b != SDLK_UNKNOWN && event.key.keysym.sym == b));
}

} // namespace platform
