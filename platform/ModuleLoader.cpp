#include "platform/ModuleLoader.h"

#include "platform/ElfImage.h"
#include "platform/ExecutablePath.h"
#include "platform/WriteAll.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

struct Module {
    void* handle = nullptr;
    // The memory file behind a module loaded from bytes. It stays open while the module is loaded:
    // the loader knows the module by the name "/proc/self/fd/N", and a reused N would alias it.
    int memoryFile = -1;
    std::string path;
};

namespace {

thread_local std::string t_error;

Module* Fail(std::string why)
{
    t_error = std::move(why);
    return nullptr;
}

std::string DlError()
{
    const char* text = dlerror();
    return text ? text : "unknown dynamic loader error";
}

// Reads the file's headers the way the dynamic loader will, before it gets to trust them.
bool CheckElfFile(const char* path, std::string* why)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *why = std::string(path) + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
    if (!ok) {
        *why = std::string(path) + ": not a regular, non-empty file";
    } else {
        std::size_t size = static_cast<std::size_t>(info.st_size);
        void* view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        ok = view != MAP_FAILED && CheckElfImage(view, size, why);
        if (view == MAP_FAILED)
            *why = std::string(path) + ": " + std::strerror(errno);
        else
            munmap(view, size);
    }
    close(fd);
    return ok;
}

Module* Open(const std::string& path, int memoryFile)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return Fail(DlError());
    auto* module = new Module;
    module->handle = handle;
    module->memoryFile = memoryFile;
    module->path = path;
    return module;
}

bool FileExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

Module* LoadModuleFromMemory(const void* bytes, std::size_t size)
{
    std::string why;
    if (!CheckElfImage(bytes, size, &why))
        return Fail(why);
    int fd = memfd_create("glimmerdusk-module", MFD_CLOEXEC);
    if (fd < 0)
        return Fail(std::string("memfd_create: ") + std::strerror(errno));
    if (!WriteAll(fd, bytes, size)) {
        std::string error = std::string("memory file write: ") + std::strerror(errno);
        close(fd);
        return Fail(error);
    }
    Module* module = Open("/proc/self/fd/" + std::to_string(fd), fd);
    if (!module)
        close(fd);
    return module;
}

Module* LoadModuleFromPath(const char* path)
{
    if (!path || !*path)
        return Fail("empty module path");
    std::string why;
    if (!CheckElfFile(path, &why))
        return Fail(why);
    return Open(path, -1);
}

Module* LoadModuleByName(const char* name)
{
    if (!name || !*name)
        return Fail("empty module name");
    if (std::strchr(name, '/'))
        return LoadModuleFromPath(name);
    std::string folder = ExecutableDirectory();
    std::string local = folder + "/" + name;
    if (!folder.empty() && FileExists(local))
        return LoadModuleFromPath(local.c_str());
    // A bare name makes the dynamic loader search its own paths, which exclude the current
    // directory.
    return Open(name, -1);
}

void* GetModuleExport(Module* module, const char* name)
{
    if (!module || !name)
        return nullptr;
    dlerror();
    void* symbol = dlsym(module->handle, name);
    if (!symbol)
        return nullptr;
    // dlsym also searches the module's dependencies; only the module's own definitions count.
    link_map* own = nullptr;
    link_map* owner = nullptr;
    Dl_info info {};
    if (dlinfo(module->handle, RTLD_DI_LINKMAP, &own) != 0 ||
        dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0 || owner != own)
        return nullptr;
    return symbol;
}

bool FreeModule(Module* module)
{
    if (!module)
        return false;
    bool ok = dlclose(module->handle) == 0;
    if (module->memoryFile >= 0) {
        // A module that cannot be unloaded (it holds unique symbols, say) keeps its name, so its
        // memory file must keep its number too.
        void* resident = dlopen(module->path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (resident)
            dlclose(resident);
        else
            close(module->memoryFile);
    }
    delete module;
    return ok;
}

std::string LastModuleError()
{
    return t_error;
}

} // namespace platform
