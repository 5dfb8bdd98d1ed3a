#pragma once

#include "kit/core/ClassKeyC.h"

#include <cstdint>
#include <string>
#include <vector>

class PluginObjectC;
namespace PluginClass { class ClassDescC; }
namespace platform { struct Module; }

// The classes the player can create by id: descriptors registered directly and those of plug-in
// modules found on disk. It owns the modules it loaded; descriptors are never owned.
class PluginRegistryC
{
public:
    PluginRegistryC() = default;
    ~PluginRegistryC();

    PluginRegistryC(const PluginRegistryC&) = delete;
    PluginRegistryC& operator=(const PluginRegistryC&) = delete;

    // Null is ignored. When two descriptors share an id, the first registered is the one used.
    void add_internal_class(const PluginClass::ClassDescC* desc);

    // Loads every "*.so" module in folder whose get_api_version is 7 and registers all its classes;
    // when the folder cannot be read the program's own folder is searched instead, never the
    // current directory, which is not changed either. Files named in `skipped` (the player's own
    // modules) are not loaded. Returns the number of modules kept.
    int32_t load_plugins(const char* folder, const std::vector<std::string>& skipped = {});

    // A new object of the class, or null when it is unknown or cannot be made.
    PluginObjectC* create_instance(ClassKeyC id) const;
    const PluginClass::ClassDescC* find_class(ClassKeyC id) const;

    int32_t get_class_count() const { return static_cast<int32_t>(m_classes.size()); }
    const PluginClass::ClassDescC* get_class(int32_t i) const;
    int32_t get_module_count() const { return static_cast<int32_t>(m_modules.size()); }

private:
    bool load_module(const char* path);

    std::vector<const PluginClass::ClassDescC*> m_classes;
    std::vector<platform::Module*> m_modules;
};
