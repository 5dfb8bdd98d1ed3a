// Loads arbitrary bytes as a picture stored in a document, through the importer of the decoder
// this target is built for (GD_PICTURE_FORM: 0 PNG, 1 JPEG, 2 JPEG-2000), then asks for everything
// the effects ask of it and saves it again.
#include "kit/core/ChunkWriterC.h"
#include "plugins/images/JpegFamilyDecoder.h"
#include "plugins/images/PngDecoder.h"
#include "plugins/images/JpgImporter.h"
#include "plugins/images/PngImporter.h"
#include "tests/plugins/images/ImporterDocument.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> stored(data, data + size);
#if GD_PICTURE_FORM == 0
    // Seeds are whole PNG files; the importer stores them without their signature.
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0)
        stored.erase(stored.begin(), stored.begin() + 8);
    PngImporter importer;
#else
    // Each target keeps to its own decoder; the content decides which one runs.
    const JpegFamilyForm form = SniffJpegFamily(data, size);
    if (GD_PICTURE_FORM == 1 ? form != JpegFamilyForm::Jpeg
                             : form != JpegFamilyForm::Jp2File && form != JpegFamilyForm::CodeStream)
        return 0;
    JpgImporter importer;
#endif
    if (fixtures::LoadDocument(importer, fixtures::PictureDocument(stored)) == IO_END) {
        const size_t bytes = size_t(importer.get_width()) * importer.get_height() * importer.get_bpp() / 8;
        volatile uint8_t sum = 0;
        for (size_t i = 0; i < bytes; i += 61)
            sum = sum + importer.get_data()[i];
        (void)importer.get_info();
        fixtures::SavedDocument(importer);
    }
    return 0;
}
