#pragma once
// The OpenGL entry points beyond 1.1 that the renderer calls, one entry each. An entry resolves
// its name at first use through the kit device's lookup, and only while a context is current
// that advertises its extension; until then a call does nothing, returns 0 and is tried again.
// Also the driver's strings and the version and extension tests the capabilities are read from.

#include "kit/gl/GLEntryC.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace Vesk {

struct GLExtensionTable {
    GLProcC<void(GLenum)> glActiveTextureARB{"glActiveTextureARB", "GL_ARB_multitexture"};
    GLProcC<void(GLenum)> glClientActiveTextureARB{"glClientActiveTextureARB", "GL_ARB_multitexture"};
    GLProcC<void(GLclampf, GLclampf, GLclampf, GLclampf)> glBlendColorEXT{"glBlendColorEXT", "GL_EXT_blend_color"};
    GLProcC<void(GLsizei, GLuint*)> glGenProgramsARB{"glGenProgramsARB", "GL_ARB_vertex_program"};
    GLProcC<void(GLenum, GLuint)> glBindProgramARB{"glBindProgramARB", "GL_ARB_vertex_program"};
    GLProcC<void(GLenum, GLenum, GLsizei, const void*)> glProgramStringARB{"glProgramStringARB",
                                                                           "GL_ARB_vertex_program"};
    GLProcC<void(GLsizei, const GLuint*)> glDeleteProgramsARB{"glDeleteProgramsARB", "GL_ARB_vertex_program"};
    GLProcC<void(GLenum, GLuint, const GLfloat*)> glProgramLocalParameter4fvARB{"glProgramLocalParameter4fvARB",
                                                                                "GL_ARB_vertex_program"};
};

extern GLExtensionTable glExtensions;

// What the capabilities are decided from: the driver's version and extension strings (null
// when it has none) and two of its limits.
struct GLDriverFacts {
    const char* version = nullptr;
    const char* extensions = nullptr;
    GLint maxTextureUnits = 0;
    GLint stencilBits = 0;
};

// The facts of the current context.
GLDriverFacts ReadGLDriverFacts();

// The first occurrence of the name in the list decides: it counts when a blank or the end of the
// list follows it. False for a null or empty name or list.
bool ListHasExtension(const char* list, const char* name);
// The version read as "%d.%d.%d" (missing numbers 0, a suffix ignored) is at least the one given.
bool VersionAtLeast(const char* version, int major, int minor, int release);

// The same tests on the current context's strings.
bool HasGLExtension(const char* name);
bool CheckGLVersion(int major, int minor, int release);

// The driver's strings, null when it gives none.
const char* GetGLExtensionsString();
const char* GetGLVersionString();
const char* GetGLRendererString();
const char* GetGLVendorString();

}  // namespace Vesk
