#include "platform/Cursor.h"

#include <SDL.h>

namespace platform {

void ShowCursor(bool visible)
{
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace platform
