/*
 * Gives the shared picture importer its JPEG settings; the null signature skips its header check.
 */
#include "plugins/images/JpgImporter.h"

#include "plugins/images/JpegFamilyDecoder.h"

const PictureFormat JpgImporter::FORMAT = {
    ClassKeyC(0x12C4AA04, 0xEA423B33), "JPG Image", nullptr, 0, DecodeJpegFamily, false,
    "JP2 Image File (*.jpg)", "*.jpg",
};
