#pragma once

#include "kit/core/ClassKeyC.h"

#include <cstdint>

class PluginObjectC;

namespace PluginClass {

// Values of ClassDescC::get_class_type.
constexpr int32_t CLASS_TYPE_EFFECT = 1;
constexpr int32_t CLASS_TYPE_IMPORTER = 2;
constexpr int32_t CLASS_TYPE_DEVICE = 3;

// Describes one plug-in class and makes its objects. Descriptors are static objects; the registry
// keeps pointers to them and never owns them.
class ClassDescC
{
public:
    virtual ~ClassDescC() = default;

    // A new object of the class; callers cast it by get_class_kind.
    virtual PluginObjectC* create() const = 0;
    virtual int32_t get_class_type() const = 0;
    virtual ClassKeyC get_class_id() const = 0;
    virtual ClassKindC get_class_kind() const = 0;
    virtual const char* get_name() const = 0;
    virtual const char* get_description() const { return ""; }
    virtual const char* get_author() const { return ""; }
    virtual const char* get_copyright() const { return ""; }
    virtual const char* get_url() const { return ""; }
    virtual const char* get_help_file() const { return ""; }
    virtual int32_t get_extension_count() const { return 0; }
    // Null past the end.
    virtual const char* get_extension(int32_t) const { return nullptr; }
    virtual int32_t get_required_device_count() const { return 0; }
    // The null key past the end.
    virtual ClassKeyC get_required_device(int32_t) const { return ClassKeyC(); }
};

} // namespace PluginClass

// The module interface every plug-in module exports as plain C symbols.
constexpr int32_t KIT_API_VERSION = 7;
extern "C" {
using GetApiVersionFn = int32_t (*)();
using GetClassDescCountFn = int32_t (*)();
using GetClassDescFn = const PluginClass::ClassDescC* (*)(int32_t);
using GetDllNameFn = const char* (*)();
}
