#pragma once

#include "plugins/OpenGLPluginDesc.h"

// The "JPG Image " importer's descriptor (JPEG and JPEG-2000).
extern const OpenGLPluginDesc JpgImporterDesc;
