#pragma once

#include "plugins/OpenGLPluginDesc.h"

// The "PNG Image " importer's descriptor.
extern const OpenGLPluginDesc PngImporterDesc;
