#pragma once

#include "kit/core/ClassDescC.h"

// Describes the kit's OpenGL device driver, "OpenGL Device Driver" (0, 10000); start-up
// registers it first.
class OpenGLDeviceDescC : public PluginClass::ClassDescC
{
public:
    PluginObjectC* create() const override;
    int32_t get_class_type() const override { return PluginClass::CLASS_TYPE_DEVICE; }
    ClassKeyC get_class_id() const override { return OPENGL_DEVICE_CLASS_ID; }
    ClassKindC get_class_kind() const override { return CLASS_KIND_GRAPHICS_DEVICE; }
    const char* get_name() const override { return "OpenGL Device Driver"; }
    const char* get_description() const override { return "OpenGL Device Driver"; }
};

extern const OpenGLDeviceDescC OpenGLDeviceDesc;
