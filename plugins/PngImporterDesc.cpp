/*
 * Describes the PNG importer; with one extension given, the other five places are null and the
 * count is 1.
 */
#include "plugins/PngImporterDesc.h"

#include "plugins/images/PngImporter.h"

const OpenGLPluginDesc PngImporterDesc({
    PluginClass::CLASS_TYPE_IMPORTER, ClassKeyC(0x12C4AA04, 0xEA423B32), CLASS_KIND_IMAGE_IMPORTABLE,
    "PNG Image ", "Importer for PNG images", "res://png2help.html",
    {"png"}, [] { return static_cast<PluginObjectC*>(new PngImporter); },
});
