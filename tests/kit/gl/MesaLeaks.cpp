// Mesa and SDL keep a few allocations of the OpenGL driver until the process ends, and unload the
// driver before the leak checker runs, which then cannot tell whose they are. Pinning the driver's
// libraries keeps their names on the stacks, so the checker can leave exactly those alone.
#include <dlfcn.h>

#include <initializer_list>

namespace {

const bool g_pinned = [] {
    for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0", "libgbm.so.1",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libLLVM-15.so.1"})
        dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
    return true;
}();

} // namespace

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libgbm.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n";
}
