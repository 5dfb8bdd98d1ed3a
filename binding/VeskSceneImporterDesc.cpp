#include "binding/VeskSceneImporterDesc.h"

namespace Vesk {

const OpenGLPluginDesc VeskSceneImporterDesc({
    PluginClass::CLASS_TYPE_IMPORTER, ClassKeyC(0x7131F600, 0x848B4C00), CLASS_KIND_IMPORTABLE,
    "Vesk Scene", "Importer for Vesk scenes", "res://vesk_help.html",
    {"vesk"}, nullptr,
});

} // namespace Vesk
