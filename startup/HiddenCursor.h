#pragma once

// Hides the mouse cursor while it lives: the show has none, and the desktop gets it back however
// the show ends.
class HiddenCursor {
public:
    HiddenCursor();
    ~HiddenCursor();
    HiddenCursor(const HiddenCursor&) = delete;
    HiddenCursor& operator=(const HiddenCursor&) = delete;
};
