/*
 * Reports what the current OpenGL context offers, from the driver's strings and limits. The two
 * comparing tests work on whatever strings they are given, while their context counterparts fetch
 * the driver's string on each call and hand it on. Nothing is cached here, so a context must be
 * current on the calling thread.
 */
#include "engine/render/GLExtensions.h"

#include <cstdio>
#include <cstring>

namespace Vesk {

// Constant-initialized, so no static constructor elsewhere can run before the table holds its
// names.
constinit GLExtensionTable glExtensions;

namespace {

const char* GLString(GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); }

}  // namespace

GLDriverFacts ReadGLDriverFacts()
{
    GLDriverFacts facts;
    facts.version = GetGLVersionString();
    facts.extensions = GetGLExtensionsString();
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &facts.maxTextureUnits);
    glGetIntegerv(GL_STENCIL_BITS, &facts.stencilBits);
    return facts;
}

bool ListHasExtension(const char* list, const char* name)
{
    if (!list || !name || !*name) return false;
    const char* found = std::strstr(list, name);
    if (!found) return false;
    const char next = found[std::strlen(name)];
    return next == ' ' || next == '\0';
}

bool VersionAtLeast(const char* version, int major, int minor, int release)
{
    if (!version) return false;
    int have[3] = {0, 0, 0};
    std::sscanf(version, "%d.%d.%d", &have[0], &have[1], &have[2]);
    const int want[3] = {major, minor, release};
    for (int i = 0; i < 3; ++i) {
        // The first differing number decides: 1.5.0 against 1.4.9 stops at 5 > 4 and is accepted,
        // whatever the release numbers say.
        if (have[i] != want[i]) return have[i] > want[i];
    }
    return true;
}

bool HasGLExtension(const char* name) { return ListHasExtension(GetGLExtensionsString(), name); }

bool CheckGLVersion(int major, int minor, int release)
{
    return VersionAtLeast(GetGLVersionString(), major, minor, release);
}

const char* GetGLExtensionsString() { return GLString(GL_EXTENSIONS); }
const char* GetGLVersionString() { return GLString(GL_VERSION); }
const char* GetGLRendererString() { return GLString(GL_RENDERER); }
const char* GetGLVendorString() { return GLString(GL_VENDOR); }

}  // namespace Vesk
