/*
 * Collects class descriptors, both registered directly and exported by modules, in one list and
 * creates objects by searching it for an id. load_plugins gathers the paths, and load_module
 * checks each module's exports before passing its descriptors to add_internal_class. The search
 * runs in registration order, so load order decides which of two equal ids is used. Descriptors
 * are borrowed, so modules stay loaded until the registry is destroyed.
 */
#include "kit/core/PluginRegistryC.h"

#include "kit/core/ClassDescC.h"
#include "platform/ExecutablePath.h"
#include "platform/ModuleLoader.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The "*.so" files of a folder in name order, less the skipped names; false when the folder
// cannot be read.
bool list_modules(const fs::path& folder, const std::vector<std::string>& skipped, std::vector<std::string>& paths)
{
    std::error_code ec;
    // A folder that cannot be opened is reported through ec, so the caller gets false instead of
    // an exception.
    fs::directory_iterator it(folder, ec);
    if (ec) {
        return false;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) {
            return false;
        }
        const fs::path& path = it->path();
        if (path.extension() == ".so" && it->is_regular_file(ec) &&
            std::find(skipped.begin(), skipped.end(), path.filename().string()) == skipped.end()) {
            paths.push_back(path.string());
        }
    }
    // Directory order is unspecified; sorting makes the load order, and with it the winner among
    // duplicate ids, repeatable.
    std::sort(paths.begin(), paths.end());
    return true;
}

} // namespace

PluginRegistryC::~PluginRegistryC()
{
    // Descriptors may live inside the modules, so their pointers go before the modules are freed,
    // last loaded first.
    m_classes.clear();
    for (auto it = m_modules.rbegin(); it != m_modules.rend(); ++it) {
        platform::FreeModule(*it);
    }
}

void PluginRegistryC::add_internal_class(const PluginClass::ClassDescC* desc)
{
    if (desc != nullptr) {
        m_classes.push_back(desc);
    }
}

int32_t PluginRegistryC::load_plugins(const char* folder, const std::vector<std::string>& skipped)
{
    std::vector<std::string> paths;
    // Only a null or unreadable folder leads to the fallback; a readable folder without modules
    // simply gives 0.
    if (folder == nullptr || !list_modules(folder, skipped, paths)) {
        // A file in whatever folder the user stands in must not become code.
        paths.clear();
        const std::string own = platform::ExecutableDirectory();
        if (own.empty() || !list_modules(own, skipped, paths)) {
            return 0;
        }
    }
    int32_t kept = 0;
    for (const std::string& path : paths) {
        kept += load_module(path.c_str()) ? 1 : 0;
    }
    return kept;
}

bool PluginRegistryC::load_module(const char* path)
{
    platform::Module* module = platform::LoadModuleFromPath(path);
    if (module == nullptr) {
        return false;
    }
    auto version = platform::GetModuleFunction<GetApiVersionFn>(module, "get_api_version");
    auto count = platform::GetModuleFunction<GetClassDescCountFn>(module, "get_classdesc_count");
    auto get = platform::GetModuleFunction<GetClassDescFn>(module, "get_classdesc");
    // The null tests come first because version is called in the same condition. A module that
    // fails any test is freed before it reaches m_modules.
    if (version == nullptr || count == nullptr || get == nullptr || version() != KIT_API_VERSION) {
        platform::FreeModule(module);
        return false;
    }
    m_modules.push_back(module);
    for (int32_t i = 0; i < count(); ++i) {
        // A null descriptor is dropped by add_internal_class, so a module may register fewer
        // classes than it counts.
        add_internal_class(get(i));
    }
    return true;
}

const PluginClass::ClassDescC* PluginRegistryC::find_class(ClassKeyC id) const
{
    for (const PluginClass::ClassDescC* desc : m_classes) {
        if (desc->get_class_id() == id) {
            return desc;
        }
    }
    return nullptr;
}

PluginObjectC* PluginRegistryC::create_instance(ClassKeyC id) const
{
    const PluginClass::ClassDescC* desc = find_class(id);
    return desc ? desc->create() : nullptr;
}

const PluginClass::ClassDescC* PluginRegistryC::get_class(int32_t i) const
{
    return i >= 0 && i < get_class_count() ? m_classes[size_t(i)] : nullptr;
}
