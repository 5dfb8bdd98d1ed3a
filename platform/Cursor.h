#pragma once

namespace platform {

// Shows or hides the mouse cursor over the program's windows. The cursor is a state here, not a
// count, so one call always settles it.
void ShowCursor(bool visible);
bool CursorShown();

} // namespace platform
