/*
 * Holds the pointer to the OpenGL table in force, the driver's at first; drawing code fetches it
 * through Gl2D(), so a swap shows at the next fetch.
 */
#include "plugins/effects2d/Gl2D.h"

namespace {

// Filled by position, so it must follow the field order of Gl2DApi; swapped entries of equal
// signature still compile.
const Gl2DApi kDriver = {
    glEnable,       glDisable,   glClearColor, glClearDepth,  glClearStencil, glClear,      glColorMask,
    glShadeModel,   glBlendFunc, glAlphaFunc,  glDepthFunc,   glDepthMask,    glStencilFunc, glStencilOp,
    glLogicOp,      glCullFace,  glFrontFace, glPolygonOffset, glLineWidth, glPointSize,   glLineStipple, glLightModelfv,
    glPolygonMode,  glHint,      glRotatef,    glTranslatef,  glScalef,       glColor4fv,   glBegin,
    glEnd,          glNormal3f,  glTexCoord2f, glVertex2f,    glVertex3f,     glVertex3d,
};

const Gl2DApi* g_api = &kDriver;

} // namespace

const Gl2DApi& Gl2D()
{
    return *g_api;
}

void SetGl2D(const Gl2DApi* api)
{
    g_api = api ? api : &kDriver;
}
