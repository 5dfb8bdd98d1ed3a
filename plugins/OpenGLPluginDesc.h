#pragma once

#include "kit/core/ClassDescC.h"

#include "generated/BuildSettings.h"

#include <cstdint>

// The descriptor form shared by the system's plug-in classes: fixed texts and ids, the build's
// credits, and one required device, the kit's OpenGL driver. Header-only, so the scene plug-in's
// library can use it without linking the plug-ins'.
class OpenGLPluginDesc : public PluginClass::ClassDescC
{
public:
    struct Info {
        int32_t class_type;
        ClassKeyC class_id;
        ClassKindC class_kind;
        const char* name;
        const char* description;
        const char* help_file;
        const char* extensions[6]; // in index order; unused places null
        // Makes the class's object; null while the class has none, so a document naming it
        // fails to load.
        PluginObjectC* (*make)();
    };

    explicit OpenGLPluginDesc(const Info& info) : m_info(info) {}

    PluginObjectC* create() const override { return m_info.make ? m_info.make() : nullptr; }
    int32_t get_class_type() const override { return m_info.class_type; }
    ClassKeyC get_class_id() const override { return m_info.class_id; }
    ClassKindC get_class_kind() const override { return m_info.class_kind; }
    const char* get_name() const override { return m_info.name; }
    const char* get_description() const override { return m_info.description; }
    const char* get_author() const override { return GD_AUTHOR; }
    const char* get_copyright() const override { return GD_COPYRIGHT; }
    const char* get_url() const override { return GD_WEB_ADDRESS; }
    const char* get_help_file() const override { return m_info.help_file; }
    int32_t get_extension_count() const override
    {
        int32_t count = 0;
        for (const char* extension : m_info.extensions)
            count += extension != nullptr;
        return count;
    }
    const char* get_extension(int32_t i) const override
    {
        return i >= 0 && i < get_extension_count() ? m_info.extensions[i] : nullptr;
    }
    int32_t get_required_device_count() const override { return 1; }
    ClassKeyC get_required_device(int32_t i) const override { return i == 0 ? OPENGL_DEVICE_CLASS_ID : ClassKeyC(); }

private:
    Info m_info;
};
