#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex g_lock;
MessageBoxObserver g_observer;

} // namespace

void SetMessageBoxObserver(MessageBoxObserver observer)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_observer = std::move(observer);
}

void ShowMessageBox(const char* title, const char* text)
{
    std::fprintf(stderr, "%s: %s\n", title, text);
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (g_observer) {
            g_observer(title, text);
            return;
        }
    }
    // SDL answers at once with an error when no display can be reached; that counts as OK.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}

} // namespace platform
