/*
 * Maps a plain visible flag onto SDL's cursor call.
 */
#include "platform/Cursor.h"

#include <SDL.h>

namespace platform {

void ShowCursor(bool visible)
{
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool CursorShown()
{
    // SDL_QUERY reads the state without changing it.
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

} // namespace platform
