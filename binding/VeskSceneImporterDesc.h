#pragma once

#include "plugins/OpenGLPluginDesc.h"

namespace Vesk {

// The "Vesk Scene" importer's descriptor: scene files and the scene streams stored in documents.
extern const OpenGLPluginDesc VeskSceneImporterDesc;

} // namespace Vesk
