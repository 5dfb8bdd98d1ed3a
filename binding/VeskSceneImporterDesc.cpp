/*
 * Ties the importer's class id, display texts and "vesk" file extension to a function that creates
 * a new VeskSceneImporter.
 */
#include "binding/VeskSceneImporterDesc.h"

#include "binding/VeskSceneImporter.h"

namespace Vesk {

const OpenGLPluginDesc VeskSceneImporterDesc({
    PluginClass::CLASS_TYPE_IMPORTER, VeskSceneImporter::CLASS_ID, CLASS_KIND_IMPORTABLE,
    "Vesk Scene", "Importer for Vesk scenes", "res://vesk_help.html",
    {"vesk"}, []() -> PluginObjectC* { return new VeskSceneImporter; },
});

} // namespace Vesk
