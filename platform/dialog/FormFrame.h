#pragma once

// The windows of the form, file and colour dialogs: each a captioned SDL window with its own
// Dear ImGui context, drawn by SDL's software renderer so it stays off any OpenGL context.
#include "imgui.h"

#include <SDL.h>

#include <cstdint>
#include <string>

namespace platform {

// Dialog units to whole pixels.
ImVec2 Pixels(float x, float y);

class FormFrame
{
public:
    FormFrame() = default;
    ~FormFrame();
    FormFrame(const FormFrame&) = delete;
    FormFrame& operator=(const FormFrame&) = delete;

    // False when no window can be made. A window with the tooltip flag stays hidden until placed
    // and never takes the focus.
    bool open(const std::string& title, int width, int height, uint32_t flags = 0);
    void resize(int width, int height) { SDL_SetWindowSize(m_window, width, height); }
    // Shows the window with its client area at (x, y) on the screen, this size.
    void place(int x, int y, int width, int height);
    void hide() { SDL_HideWindow(m_window); }
    // Where the client area stands on the screen, and the bounds of the display it is on.
    SDL_Point origin() const;
    SDL_Rect screen() const;

    // Waits a little for events; each of this window's is handed to key first, which may take it.
    // Events of other windows (an owner waiting under a modal window) are dropped.
    template <class Key>
    void pump(Key key)
    {
        SDL_Event event;
        if (!wait(event))
            return;
        do {
            if (ours(event) && !key(event))
                forward(event);
        } while (SDL_PollEvent(&event));
    }

    // Draws one frame: draw() fills the window's client area with Dear ImGui calls.
    template <class Draw>
    void frame(Draw draw)
    {
        begin();
        draw();
        end();
    }

private:
    bool wait(SDL_Event& event);
    bool ours(const SDL_Event& event) const;
    void forward(const SDL_Event& event);
    void begin();
    void end();

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    ImGuiContext* m_context = nullptr;
    uint32_t m_id = 0;
};

bool IsClose(const SDL_Event& event);
bool IsKey(const SDL_Event& event, SDL_Keycode a, SDL_Keycode b = SDLK_UNKNOWN);

} // namespace platform
