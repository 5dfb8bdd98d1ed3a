#pragma once

#include "kit/gl/GLStateStack.h"

// Saves the OpenGL state an effect may change (attributes, pixel storage, both matrix stacks) for
// the scope's life, so the next effect of the frame finds the state as the device left it.
class SavedGlState
{
public:
    SavedGlState() { push_gl_state(GL_CLIENT_PIXEL_STORE_BIT); }
    ~SavedGlState() { pop_gl_state(); }
    SavedGlState(const SavedGlState&) = delete;
    SavedGlState& operator=(const SavedGlState&) = delete;
};
