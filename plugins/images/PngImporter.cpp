/*
 * Ties the PNG signature and decoder to the names the importer template presents.
 */
#include "plugins/images/PngImporter.h"

#include "plugins/images/PngDecoder.h"

const PictureFormat PngImporter::FORMAT = {
    ClassKeyC(0x12C4AA04, 0xEA423B32), "PNG Image", kPngSignature, sizeof kPngSignature, DecodePng, true,
    "PNG2 Image File (*.png)", "*.png",
};
