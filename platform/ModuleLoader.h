#pragma once

#include <cstddef>
#include <string>

namespace platform {

// A loaded shared object. Everything it exports stays valid until FreeModule; a module must stay
// loaded while any of its code or data may still be reached (class descriptors, objects, threads).
struct Module;

// Loads an ELF shared object held in memory without writing it to any file: the bytes go to an
// anonymous memory file which the dynamic loader maps. The image is checked first, so a truncated or
// foreign image is refused instead of faulting inside the loader. Null on failure.
Module* LoadModuleFromMemory(const void* bytes, std::size_t size);

// A bare name ("fmod.so") is looked for in the program's own folder first, then through the
// system's library search; the current directory is never searched. A name holding a '/' is a path.
Module* LoadModuleByName(const char* name);

// Loads the file at `path` exactly (absolute, or relative to the current directory).
Module* LoadModuleFromPath(const char* path);

// The address of the symbol the module itself exports under `name` (exact, case-sensitive); null
// when the module does not define it, even if a library it depends on does.
void* GetModuleExport(Module* module, const char* name);

template <typename Function>
Function GetModuleFunction(Module* module, const char* name)
{
    return reinterpret_cast<Function>(GetModuleExport(module, name));
}

// Unloads the module; false for null.
bool FreeModule(Module* module);

// Why the last load on this thread failed, for diagnostics.
std::string LastModuleError();

} // namespace platform
