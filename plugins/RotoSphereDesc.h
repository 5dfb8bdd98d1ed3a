#pragma once

#include "plugins/OpenGLPluginDesc.h"

// The RotoSphere effect's descriptor.
extern const OpenGLPluginDesc RotoSphereDesc;
