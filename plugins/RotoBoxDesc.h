#pragma once

#include "plugins/OpenGLPluginDesc.h"

// The RotoBox effect's descriptor.
extern const OpenGLPluginDesc RotoBoxDesc;
