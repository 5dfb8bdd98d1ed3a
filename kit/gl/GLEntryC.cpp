/*
 * Resolves OpenGL entry points on demand: the first successful lookup is cached in the entry, and
 * later calls still check for a current context before handing the address out.
 */
#include "kit/gl/GLEntryC.h"

#include <SDL.h>

namespace {

GLProcLookupFn g_lookup = nullptr;

} // namespace

bool gl_has_current_context()
{
    return SDL_GL_GetCurrentContext() != nullptr;
}

bool gl_has_extension(const char* name)
{
    return name && gl_has_current_context() && SDL_GL_ExtensionSupported(name) == SDL_TRUE;
}

void gl_set_proc_lookup(GLProcLookupFn lookup)
{
    g_lookup = lookup;
}

bool GLEntryC::is_resolved() const
{
    return address_ && gl_has_current_context();
}

void* GLEntryC::get()
{
    if (!gl_has_current_context())
        return nullptr;
    if (address_)
        return address_;
    if (extension_ && !gl_has_extension(extension_))
        return nullptr;
    // A failed lookup stores null, so the next call asks again.
    address_ = g_lookup ? g_lookup(name_) : SDL_GL_GetProcAddress(name_);
    return address_;
}
