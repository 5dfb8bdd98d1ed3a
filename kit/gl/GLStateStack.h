#pragma once

// Saving and restoring the OpenGL state around drawing that may change it. Inline, so effect
// modules, which link nothing of the kit, share it with the device.

#include <GL/gl.h>

// Saves the attributes, the client attributes in `client_bits` and both matrix stacks.
inline void push_gl_state(GLbitfield client_bits)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(client_bits);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

// The matrices come back first: the attributes then restore the matrix mode that was saved.
inline void pop_gl_state()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}
