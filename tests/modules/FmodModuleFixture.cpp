/*
 * Loads the sound module with dlopen, looks its exports up by name into a table of typed function
 * pointers, and points SDL's audio at a file. The table is built on the first call and shared
 * afterwards. UseDiskAudio has to run before the module opens its device, because SDL reads these
 * variables then.
 */
#include "tests/modules/FmodModuleFixture.h"

#include <dlfcn.h>

#include <cstdlib>
#include <stdexcept>

namespace test_support {

namespace {
// Fn is deduced from the table's field, so the cast follows the field's declared type.
template <class Fn> void Resolve(void* module, const char* name, Fn& fn)
{
    fn = reinterpret_cast<Fn>(dlsym(module, name));
    if (!fn)
        throw std::runtime_error(std::string("fmod.so lacks ") + name);
}
} // namespace

const FmodExports& LoadFmodModule()
{
    // The initializer of a static local runs once, even with several threads; if it throws, the
    // next call tries again.
    static const FmodExports exports = [] {
        void* module = dlopen(GD_FMOD_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!module)
            throw std::runtime_error(dlerror());
        FmodExports e{};
        Resolve(module, "FSOUND_Init", e.Init);
        Resolve(module, "FSOUND_GetError", e.GetError);
        Resolve(module, "FSOUND_Close", e.Close);
        Resolve(module, "FSOUND_Stream_OpenFile", e.OpenFile);
        Resolve(module, "FSOUND_Stream_Close", e.StreamClose);
        Resolve(module, "FSOUND_Stream_Play", e.Play);
        Resolve(module, "FSOUND_Stream_SetTime", e.SetTime);
        Resolve(module, "FSOUND_Stream_GetTime", e.GetTime);
        Resolve(module, "FSOUND_Stream_Stop", e.Stop);
        Resolve(module, "FSOUND_SetPan", e.SetPan);
        return e;
    }();
    return exports;
}

void UseDiskAudio(const std::string& file, int delayMs)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", std::to_string(delayMs).c_str(), 1);
}

} // namespace test_support
