/*
 * Describes the JPG and JPEG-2000 importer to the plug-in system; its six extensions fill every
 * place the descriptor has.
 */
#include "plugins/JpgImporterDesc.h"

#include "plugins/images/JpgImporter.h"

const OpenGLPluginDesc JpgImporterDesc({
    PluginClass::CLASS_TYPE_IMPORTER, ClassKeyC(0x12C4AA04, 0xEA423B33), CLASS_KIND_IMAGE_IMPORTABLE,
    "JPG Image ", "Importer for JPG and JPEG-2000 images", "res://jp2help.html",
    {"jpg", "jp2", "jpc", "j2k", "j2c", "jpx"}, [] { return static_cast<PluginObjectC*>(new JpgImporter); },
});
