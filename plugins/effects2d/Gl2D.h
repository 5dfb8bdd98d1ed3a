#pragma once
// The OpenGL entry points the 2D effects draw with, as one table: the real driver's by default.
// Tests put a recording table in its place to check call orders that must be exact.

#include <GL/gl.h>

struct Gl2DApi
{
    void (*Enable)(GLenum);
    void (*Disable)(GLenum);
    void (*ClearColor)(GLclampf, GLclampf, GLclampf, GLclampf);
    void (*ClearDepth)(GLclampd);
    void (*ClearStencil)(GLint);
    void (*Clear)(GLbitfield);
    void (*ColorMask)(GLboolean, GLboolean, GLboolean, GLboolean);
    void (*ShadeModel)(GLenum);
    void (*BlendFunc)(GLenum, GLenum);
    void (*AlphaFunc)(GLenum, GLclampf);
    void (*DepthFunc)(GLenum);
    void (*DepthMask)(GLboolean);
    void (*StencilFunc)(GLenum, GLint, GLuint);
    void (*StencilOp)(GLenum, GLenum, GLenum);
    void (*LogicOp)(GLenum);
    void (*CullFace)(GLenum);
    void (*FrontFace)(GLenum);
    void (*PolygonOffset)(GLfloat, GLfloat);
    void (*LineWidth)(GLfloat);
    void (*PointSize)(GLfloat);
    void (*LineStipple)(GLint, GLushort);
    void (*LightModelfv)(GLenum, const GLfloat*);
    void (*PolygonMode)(GLenum, GLenum);
    void (*Hint)(GLenum, GLenum);
    void (*Rotatef)(GLfloat, GLfloat, GLfloat, GLfloat);
    void (*Translatef)(GLfloat, GLfloat, GLfloat);
    void (*Scalef)(GLfloat, GLfloat, GLfloat);
    void (*Color4fv)(const GLfloat*);
    void (*Begin)(GLenum);
    void (*End)();
    void (*Normal3f)(GLfloat, GLfloat, GLfloat);
    void (*TexCoord2f)(GLfloat, GLfloat);
    void (*Vertex2f)(GLfloat, GLfloat);
    void (*Vertex3f)(GLfloat, GLfloat, GLfloat);
    void (*Vertex3d)(GLdouble, GLdouble, GLdouble);
};

// The table in force.
const Gl2DApi& Gl2D();
// Puts a table in force; null brings back the driver's.
void SetGl2D(const Gl2DApi* api);
