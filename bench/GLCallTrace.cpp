// Recording stand-ins for the OpenGL 1.1 entry points that the renderer, its image binds and the
// frame benchmark's plain programs call, and for the two multitexture entries they look up. Each
// notes its call while a recording is on and calls the driver's entry of the same name.

#include "bench/GLCallTrace.h"

#include <GL/gl.h>
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Turns an intercepted OpenGL call into one line of text, then passes it on with its arguments
// unchanged. A wrapper hands its name and arguments to Note, which formats them through the Put
// overloads and appends the line to g_calls while g_on is set. The wrapper then reaches the driver
// through a pointer it looked up on its first call. The two multitexture entries are reached by
// pointer, so Lookup gives out TracedUnit instances for them. Start and Stop switch g_on and empty
// g_calls; nothing locks either, so they and the traced calls belong on one thread.
bool g_on = false;
std::vector<std::string> g_calls;

// Marks a pointer whose values are to be written out; a bare GLfloat pointer would pick the const
// void* overload of Put and print as an address. The memory behind p must hold n floats, since Put
// reads them all while a recording is on.
struct Floats {
    const GLfloat* p;
    int n;
};

// The argument's type picks the format: GLenum, GLbitfield and GLuint are all unsigned int and
// print in hex, so a clear of colour and depth reads "glClear 0x4100", while GLint and GLsizei
// print in decimal.
void Put(std::string& line, unsigned int v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", v);
    line += text;
}
void Put(std::string& line, int v) { line += std::to_string(v); }
void Put(std::string& line, unsigned char v) { line += std::to_string(v); }
void Put(std::string& line, double v)
{
    char text[32];
    // Nine significant digits tell any two different floats apart, so 0.1f prints as 0.100000001.
    // Doubles that differ only beyond the ninth digit print alike.
    std::snprintf(text, sizeof text, "%.9g", v);
    line += text;
}
void Put(std::string& line, float v) { Put(line, static_cast<double>(v)); }
void Put(std::string& line, const void* v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", v);
    line += text;
}
void Put(std::string& line, Floats v)
{
    line += '{';
    for (int i = 0; i < v.n; ++i) {
        if (i) line += ' ';
        Put(line, v.p[i]);
    }
    line += '}';
}

// The Put overloads must be declared above this template: for built-in argument types, a call
// inside a template finds only the functions visible where the template is defined.
template <class... A>
void Note(const char* name, A... args)
{
    // Leaves before any formatting, so with recording off no string is built and no array behind a
    // Floats is read.
    if (!g_on) return;
    std::string line = name;
    ((line += ' ', Put(line, args)), ...);
    g_calls.push_back(std::move(line));
}

template <class F>
F Real(const char* name)
{
    // RTLD_NEXT starts the search after the object that holds this code, so it finds the GL
    // library's function. A default search could return the wrapper itself, which would then call
    // itself without end.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// A spot direction has three components; colours and the light position have four. Reading four
// for a direction would run past a three-float array.
int LightValues(GLenum pname) { return pname == GL_SPOT_DIRECTION ? 3 : 4; }

}  // namespace

// Takes the pointer type from the entry's own declaration, and the static makes the lookup happen
// once per wrapper. It expands to two statements ending in a return, so it must come last in a
// body, after Note.
#define GD_FORWARD(name, ...)                                              \
    static const auto real = Real<decltype(&::name)>(#name);               \
    return real(__VA_ARGS__)

extern "C" {

void glEnable(GLenum a) { Note("glEnable", a); GD_FORWARD(glEnable, a); }
void glDisable(GLenum a) { Note("glDisable", a); GD_FORWARD(glDisable, a); }
void glBlendFunc(GLenum a, GLenum b) { Note("glBlendFunc", a, b); GD_FORWARD(glBlendFunc, a, b); }
void glAlphaFunc(GLenum a, GLclampf b) { Note("glAlphaFunc", a, b); GD_FORWARD(glAlphaFunc, a, b); }
void glFrontFace(GLenum a) { Note("glFrontFace", a); GD_FORWARD(glFrontFace, a); }
void glCullFace(GLenum a) { Note("glCullFace", a); GD_FORWARD(glCullFace, a); }
void glFogf(GLenum a, GLfloat b) { Note("glFogf", a, b); GD_FORWARD(glFogf, a, b); }
void glFogi(GLenum a, GLint b) { Note("glFogi", a, b); GD_FORWARD(glFogi, a, b); }
void glFogfv(GLenum a, const GLfloat* b) { Note("glFogfv", a, Floats{b, 4}); GD_FORWARD(glFogfv, a, b); }
void glHint(GLenum a, GLenum b) { Note("glHint", a, b); GD_FORWARD(glHint, a, b); }
void glLightModelfv(GLenum a, const GLfloat* b) { Note("glLightModelfv", a, Floats{b, 4}); GD_FORWARD(glLightModelfv, a, b); }
void glLightModeli(GLenum a, GLint b) { Note("glLightModeli", a, b); GD_FORWARD(glLightModeli, a, b); }
void glLightf(GLenum a, GLenum b, GLfloat c) { Note("glLightf", a, b, c); GD_FORWARD(glLightf, a, b, c); }
void glLightfv(GLenum a, GLenum b, const GLfloat* c)
{
    Note("glLightfv", a, b, Floats{c, LightValues(b)});
    GD_FORWARD(glLightfv, a, b, c);
}
void glMaterialf(GLenum a, GLenum b, GLfloat c) { Note("glMaterialf", a, b, c); GD_FORWARD(glMaterialf, a, b, c); }
void glMaterialfv(GLenum a, GLenum b, const GLfloat* c)
{
    Note("glMaterialfv", a, b, Floats{c, 4});
    GD_FORWARD(glMaterialfv, a, b, c);
}
void glPolygonOffset(GLfloat a, GLfloat b) { Note("glPolygonOffset", a, b); GD_FORWARD(glPolygonOffset, a, b); }
void glPolygonMode(GLenum a, GLenum b) { Note("glPolygonMode", a, b); GD_FORWARD(glPolygonMode, a, b); }
void glShadeModel(GLenum a) { Note("glShadeModel", a); GD_FORWARD(glShadeModel, a); }
void glBindTexture(GLenum a, GLuint b) { Note("glBindTexture", a, b); GD_FORWARD(glBindTexture, a, b); }
// Only the count is recorded, not the texture names.
void glDeleteTextures(GLsizei a, const GLuint* b) { Note("glDeleteTextures", a); GD_FORWARD(glDeleteTextures, a, b); }
// An enum passed as GLint prints in decimal: setting the environment mode to GL_MODULATE reads
// "glTexEnvi 0x2300 0x2200 8448".
void glTexEnvi(GLenum a, GLenum b, GLint c) { Note("glTexEnvi", a, b, c); GD_FORWARD(glTexEnvi, a, b, c); }
void glTexEnvf(GLenum a, GLenum b, GLfloat c) { Note("glTexEnvf", a, b, c); GD_FORWARD(glTexEnvf, a, b, c); }
void glTexEnvfv(GLenum a, GLenum b, const GLfloat* c) { Note("glTexEnvfv", a, b, Floats{c, 4}); GD_FORWARD(glTexEnvfv, a, b, c); }
void glTexGeni(GLenum a, GLenum b, GLint c) { Note("glTexGeni", a, b, c); GD_FORWARD(glTexGeni, a, b, c); }
void glTexParameteri(GLenum a, GLenum b, GLint c) { Note("glTexParameteri", a, b, c); GD_FORWARD(glTexParameteri, a, b, c); }
void glTexParameterf(GLenum a, GLenum b, GLfloat c) { Note("glTexParameterf", a, b, c); GD_FORWARD(glTexParameterf, a, b, c); }
void glTexParameterfv(GLenum a, GLenum b, const GLfloat* c)
{
    Note("glTexParameterfv", a, b, Floats{c, 4});
    GD_FORWARD(glTexParameterfv, a, b, c);
}
void glDepthFunc(GLenum a) { Note("glDepthFunc", a); GD_FORWARD(glDepthFunc, a); }
void glDepthMask(GLboolean a) { Note("glDepthMask", a); GD_FORWARD(glDepthMask, a); }
void glStencilMask(GLuint a) { Note("glStencilMask", a); GD_FORWARD(glStencilMask, a); }
void glScissor(GLint a, GLint b, GLsizei c, GLsizei d) { Note("glScissor", a, b, c, d); GD_FORWARD(glScissor, a, b, c, d); }
void glViewport(GLint a, GLint b, GLsizei c, GLsizei d) { Note("glViewport", a, b, c, d); GD_FORWARD(glViewport, a, b, c, d); }
void glClear(GLbitfield a) { Note("glClear", a); GD_FORWARD(glClear, a); }
void glClearColor(GLclampf a, GLclampf b, GLclampf c, GLclampf d)
{
    Note("glClearColor", a, b, c, d);
    GD_FORWARD(glClearColor, a, b, c, d);
}
void glMatrixMode(GLenum a) { Note("glMatrixMode", a); GD_FORWARD(glMatrixMode, a); }
void glPushMatrix() { Note("glPushMatrix"); GD_FORWARD(glPushMatrix); }
void glPopMatrix() { Note("glPopMatrix"); GD_FORWARD(glPopMatrix); }
void glLoadIdentity() { Note("glLoadIdentity"); GD_FORWARD(glLoadIdentity); }
// The sixteen values are written in memory order, which OpenGL reads column by column.
void glLoadMatrixf(const GLfloat* a) { Note("glLoadMatrixf", Floats{a, 16}); GD_FORWARD(glLoadMatrixf, a); }
void glMultMatrixf(const GLfloat* a) { Note("glMultMatrixf", Floats{a, 16}); GD_FORWARD(glMultMatrixf, a); }
void glOrtho(GLdouble a, GLdouble b, GLdouble c, GLdouble d, GLdouble e, GLdouble f)
{
    Note("glOrtho", a, b, c, d, e, f);
    GD_FORWARD(glOrtho, a, b, c, d, e, f);
}
void glFrustum(GLdouble a, GLdouble b, GLdouble c, GLdouble d, GLdouble e, GLdouble f)
{
    Note("glFrustum", a, b, c, d, e, f);
    GD_FORWARD(glFrustum, a, b, c, d, e, f);
}
void glEnableClientState(GLenum a) { Note("glEnableClientState", a); GD_FORWARD(glEnableClientState, a); }
void glDisableClientState(GLenum a) { Note("glDisableClientState", a); GD_FORWARD(glDisableClientState, a); }
void glVertexPointer(GLint a, GLenum b, GLsizei c, const GLvoid* d)
{
    // The array is noted by address alone, so a change to the vertices behind the same pointer
    // leaves the line the same.
    Note("glVertexPointer", a, b, c, d);
    GD_FORWARD(glVertexPointer, a, b, c, d);
}
void glNormalPointer(GLenum a, GLsizei b, const GLvoid* c) { Note("glNormalPointer", a, b, c); GD_FORWARD(glNormalPointer, a, b, c); }
void glColorPointer(GLint a, GLenum b, GLsizei c, const GLvoid* d)
{
    Note("glColorPointer", a, b, c, d);
    GD_FORWARD(glColorPointer, a, b, c, d);
}
void glTexCoordPointer(GLint a, GLenum b, GLsizei c, const GLvoid* d)
{
    Note("glTexCoordPointer", a, b, c, d);
    GD_FORWARD(glTexCoordPointer, a, b, c, d);
}
void glDrawElements(GLenum a, GLsizei b, GLenum c, const GLvoid* d)
{
    Note("glDrawElements", a, b, c, d);
    GD_FORWARD(glDrawElements, a, b, c, d);
}
void glDrawArrays(GLenum a, GLint b, GLsizei c) { Note("glDrawArrays", a, b, c); GD_FORWARD(glDrawArrays, a, b, c); }
// Only the queried name is noted: the line is made before the driver has filled b.
void glGetIntegerv(GLenum a, GLint* b) { Note("glGetIntegerv", a); GD_FORWARD(glGetIntegerv, a, b); }
void glGetFloatv(GLenum a, GLfloat* b) { Note("glGetFloatv", a); GD_FORWARD(glGetFloatv, a, b); }
void glPixelStorei(GLenum a, GLint b) { Note("glPixelStorei", a, b); GD_FORWARD(glPixelStorei, a, b); }
void glPixelZoom(GLfloat a, GLfloat b) { Note("glPixelZoom", a, b); GD_FORWARD(glPixelZoom, a, b); }
void glRasterPos3f(GLfloat a, GLfloat b, GLfloat c) { Note("glRasterPos3f", a, b, c); GD_FORWARD(glRasterPos3f, a, b, c); }
void glBitmap(GLsizei a, GLsizei b, GLfloat c, GLfloat d, GLfloat e, GLfloat f, const GLubyte* g)
{
    // The bitmap's data pointer g is left out of the line, as is the pixel pointer in
    // glDrawPixels.
    Note("glBitmap", a, b, c, d, e, f);
    GD_FORWARD(glBitmap, a, b, c, d, e, f, g);
}
void glDrawPixels(GLsizei a, GLsizei b, GLenum c, GLenum d, const GLvoid* e)
{
    Note("glDrawPixels", a, b, c, d);
    GD_FORWARD(glDrawPixels, a, b, c, d, e);
}
void glPushAttrib(GLbitfield a) { Note("glPushAttrib", a); GD_FORWARD(glPushAttrib, a); }
void glPopAttrib() { Note("glPopAttrib"); GD_FORWARD(glPopAttrib); }

}  // extern "C"

namespace {

using UnitEntry = void (*)(GLenum);

// Each name makes its own instance with its own static pointer. The name has to be a named static
// array, as a string literal cannot be a template argument.
template <const char* Name>
void TracedUnit(GLenum unit)
{
    Note(Name, unit);
    // Resolved on the first call rather than in Lookup, then kept for the life of the program.
    static const auto real = reinterpret_cast<UnitEntry>(SDL_GL_GetProcAddress(Name));
    real(unit);
}

constexpr char kActive[] = "glActiveTextureARB";
constexpr char kClientActive[] = "glClientActiveTextureARB";

}  // namespace

namespace GLCallTrace {

void Start()
{
    // Starting again during a recording drops the lines gathered so far.
    g_calls.clear();
    g_on = true;
}

std::vector<std::string> Stop()
{
    g_on = false;
    // Moves the lines out and leaves the list empty, so a second Stop without a Start returns
    // nothing.
    return std::exchange(g_calls, {});
}

void* Lookup(const char* name)
{
    // Compares the text, since the caller's string is a different array. For these two names the
    // result is never null, so it does not tell whether the driver has the entry.
    if (std::strcmp(name, kActive) == 0) return reinterpret_cast<void*>(&TracedUnit<kActive>);
    if (std::strcmp(name, kClientActive) == 0) return reinterpret_cast<void*>(&TracedUnit<kClientActive>);
    return SDL_GL_GetProcAddress(name);
}

}  // namespace GLCallTrace
