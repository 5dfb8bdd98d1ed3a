#pragma once

#include "plugins/OpenGLPluginDesc.h"

// The D-Irido effect's descriptor.
extern const OpenGLPluginDesc XImageDesc;
