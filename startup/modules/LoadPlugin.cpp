/*
 * Loads plug-in modules and passes their class descriptors to a callback. Both loaders obtain a
 * module, from a resource or by name, and leave the rest to RegisterClasses, which looks up its
 * two exports, keeps it resident and feeds the callback. A null module or a missing export ends
 * the process through FailToLoad.
 */
#include "startup/modules/LoadPlugin.h"

#include "kit/core/ClassDescC.h"
#include "platform/DebugOutput.h"
#include "platform/ModuleLoader.h"
#include "platform/Resources.h"
#include "startup/FatalError.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The reason goes to the debug output only; the box shows just the module's name.
[[noreturn]] void FailToLoad(const char* name, const std::string& why)
{
    platform::DebugOutput(("module " + std::string(name ? name : "") + ": " + why + "\n").c_str());
    char text[512];
    std::snprintf(text, sizeof text, "%s failed to be loaded.", name ? name : "");
    FatalError(text, 1);
}

// Stock modules are taken without an interface-version check; the folder loader checks it.
void RegisterClasses(const char* name, platform::Module* module, const ClassDescSinkC& registerClass)
{
    if (!module)
        FailToLoad(name, platform::LastModuleError());
    auto descriptor = platform::GetModuleFunction<GetClassDescFn>(module, "get_classdesc");
    auto count = platform::GetModuleFunction<GetClassDescCountFn>(module, "get_classdesc_count");
    if (!descriptor || !count)
        FailToLoad(name, "get_classdesc or get_classdesc_count is not exported");
    // The descriptors live in the module, so it is never unloaded.
    KeepModuleLoaded(module);
    // The count is asked anew before every step.
    for (int32_t i = 0; i < count(); ++i) {
        // A null descriptor is skipped and does not end the walk.
        if (const PluginClass::ClassDescC* desc = descriptor(i))
            registerClass(desc);
    }
}

} // namespace

void KeepModuleLoaded(platform::Module* module)
{
    // The list is never deleted, so it stays valid while static destructors run.
    static auto* resident = new std::vector<platform::Module*>;
    if (module)
        resident->push_back(module);
}

void LoadPluginResource(const char* name, const ClassDescSinkC& registerClass)
{
    std::size_t size = 0;
    const void* image = platform::GetResourceData("DLL", name, &size);
    // A missing resource becomes a null module and so takes the same failure path as a failed
    // load.
    RegisterClasses(name, image ? platform::LoadModuleFromMemory(image, size) : nullptr, registerClass);
}

void LoadPluginDll(const char* name, const ClassDescSinkC& registerClass)
{
    RegisterClasses(name, platform::LoadModuleByName(name), registerClass);
}
