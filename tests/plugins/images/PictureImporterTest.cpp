/*
 * Drives the PNG and JPG importers through loading, saving, restoring and reading from disk. Most
 * tests wrap an encoded picture in a document, load it and compare the status, the getters or the
 * document saved again. The status separates the outcomes: IO_END for success, 6 for data that
 * does not decode and IO_ERROR for a stored length that does not fit. Documents hold a PNG without
 * its 8-byte signature but JPEG family files whole, so expected data is converted the same way.
 */
#include "kit/core/ChunkStatus.h"
#include "kit/core/ChunkWriterC.h"
#include "plugins/JpgImporterDesc.h"
#include "plugins/PngImporterDesc.h"
#include "plugins/images/JpgImporter.h"
#include "plugins/images/PngImporter.h"
#include "tests/TempPath.h"
#include "tests/plugins/images/ImporterDocument.h"
#include "tests/plugins/images/PictureFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace fixtures;

namespace {

// Needs at least the 8 bytes it drops, so it must not be called with an empty file.
Bytes Stored(const Bytes& png)
{
    return Bytes(png.begin() + 8, png.end());
}

// The caller removes the file. Empty input still creates one, of length zero; the write is skipped
// because an empty vector's pointer may be null.
std::string WriteTemp(const Bytes& bytes, const char* stem)
{
    const std::string path = test_support::UniqueTempPath(stem);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// Dividing by 1024.0 keeps the fraction, so 512 bytes read "0.50KB".
std::string Kb(size_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2fKB", bytes / 1024.0);
    return text;
}

} // namespace

TEST(PictureImporterTest, DescriptorsCreateTheirImporters)
{
    for (const OpenGLPluginDesc* desc : {&PngImporterDesc, &JpgImporterDesc}) {
        std::unique_ptr<PluginObjectC> object(desc->create());
        // Checked before use, since the cast gives null if a descriptor creates some other kind of
        // object.
        auto* importer = dynamic_cast<PictureImporter*>(object.get());
        ASSERT_NE(importer, nullptr);
        EXPECT_EQ(importer->get_class_id(), desc->get_class_id());
        EXPECT_EQ(importer->get_class_kind(), CLASS_KIND_IMAGE_IMPORTABLE);
        EXPECT_EQ(importer->get_default_effect(), ClassKeyC(0x18DA039D, 0xA74B471F));
        EXPECT_EQ(importer->get_duration(nullptr), -1);
        // Nothing has been loaded yet, so a new importer shows the same text as one whose load
        // failed.
        EXPECT_STREQ(importer->get_info(), "error loading file");
    }
    EXPECT_STREQ(PngImporter().get_class_name(), "PNG Image");
    EXPECT_STREQ(JpgImporter().get_class_name(), "JPG Image");
}

// 320 x 200 lies nearer 256 on both sides; 256 x 256 is kept as decoded.
TEST(PictureImporterTest, PicturesAreResampledToPowerOfTwoSides)
{
    // Nearness is not the whole rule: 17 goes down to 16, but 5 goes up to 8 although 4 is closer.
    // A side of 1 stays 1.
    const struct {
        int width, height, texture_width, texture_height;
    } cases[] = {{320, 200, 256, 256}, {256, 256, 256, 256}, {17, 5, 16, 8}, {3, 1, 4, 1}};
    for (const auto& c : cases) {
        PngImporter importer;
        ASSERT_EQ(LoadDocument(importer, PictureDocument(Stored(EncodePng(2, 8, false, c.width, c.height)))), IO_END);
        EXPECT_EQ(importer.get_image_width(), c.width);
        EXPECT_EQ(importer.get_image_height(), c.height);
        EXPECT_EQ(importer.get_width(), c.texture_width);
        EXPECT_EQ(importer.get_height(), c.texture_height);
        // The pitch counts pixels, not bytes, so it equals the texture's width.
        EXPECT_EQ(importer.get_pitch(), c.texture_width);
        EXPECT_EQ(importer.get_bpp(), 24);
    }
    // This size needs no resampling, so single pixels can be compared exactly with the source.
    PngImporter kept;
    ASSERT_EQ(LoadDocument(kept, PictureDocument(Stored(EncodePng(2, 8, false, 256, 256)))), IO_END);
    const uint8_t* top_left = kept.get_data() + 255 * 256 * 3; // the file's first row is the last
    EXPECT_EQ(top_left[0], Red(0, 0));
    EXPECT_EQ(top_left[3 * 5], Red(5, 0));
}

TEST(PictureImporterTest, InfoTellsKindSizesAndTexture)
{
    // The prefix names the kind of the PNG as stored, while a grey JPEG is reported as RGB. For a
    // palette picture only the part without a depth is expected.
    const struct {
        bool png;
        Bytes file;
        std::string prefix;
    } cases[] = {
        {true, EncodePng(0, 8), "GRAY 17x5x24"},   {true, EncodePng(2, 8), "RGB 17x5x24"},
        {true, EncodePng(3, 8), "PAL 17x5"},       {true, EncodePng(4, 8), "GRAYA 17x5x32"},
        {true, EncodePng(6, 8), "RGBA 17x5x32"},   {false, EncodeJpeg(1), "RGB 17x5x24"},
        {false, EncodeJpeg2000(true, 4), "RGBA 17x5x32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        // The two new expressions have unrelated pointer types, so one is cast to the base to give
        // the conditional a common type.
        std::unique_ptr<PictureImporter> importer(c.png ? static_cast<PictureImporter*>(new PngImporter)
                                                        : new JpgImporter);
        const Bytes stored = c.png ? Stored(c.file) : c.file;
        ASSERT_EQ(LoadDocument(*importer, PictureDocument(stored)), IO_END);
        const int bpp = importer->get_bpp() / 8;
        // The first size is that of the stored data, for PNG without the signature. The second is
        // the texture's: at 24 bits, 3 * 16 * 8 = 384 bytes. The 17 x 5 source gives a 16 x 8
        // texture.
        EXPECT_EQ(importer->get_info(), c.prefix + " | " + Kb(stored.size()) + " | " + Kb(bpp * 16 * 8) + " | 16x8");
    }
}

TEST(PictureImporterTest, ChunksRoundTrip)
{
    PngImporter first;
    ASSERT_EQ(LoadDocument(first, PictureDocument(Stored(EncodePng(6, 8)), "pictures/a.png")), IO_END);
    const Bytes saved = SavedDocument(first);
    // The saved document must match byte for byte, so the encoded data is kept as it came and not
    // made anew from the texture.
    EXPECT_EQ(saved, PictureDocument(Stored(EncodePng(6, 8)), "pictures/a.png"));
    PngImporter second;
    ASSERT_EQ(LoadDocument(second, saved), IO_END);
    EXPECT_STREQ(second.get_file_name(), "pictures/a.png");
    EXPECT_STREQ(second.get_info(), first.get_info());
    // RGBA takes 4 bytes a pixel, so the whole 16 x 8 texture is compared.
    EXPECT_EQ(std::memcmp(second.get_data(), first.get_data(), 16 * 8 * 4), 0);

    // An importer without data saves its name and a clear flag, and loading that fails the decode.
    JpgImporter empty;
    const Bytes bare = SavedDocument(empty);
    JpgImporter again;
    EXPECT_EQ(LoadDocument(again, bare), 6u);
    EXPECT_FALSE(again.has_data());
}

TEST(PictureImporterTest, NamesAreCutAt255Characters)
{
    const std::string long_name(300, 'n');
    PngImporter loaded;
    ASSERT_EQ(LoadDocument(loaded, PictureDocument(Stored(EncodePng(2, 8)), long_name.c_str())), IO_END);
    // The name is already cut when loaded; the second trip shows that the cut name is saved and
    // read back without further loss.
    EXPECT_EQ(std::string(loaded.get_file_name()), long_name.substr(0, 255));
    PngImporter reloaded;
    ASSERT_EQ(LoadDocument(reloaded, SavedDocument(loaded)), IO_END);
    EXPECT_EQ(std::string(reloaded.get_file_name()), long_name.substr(0, 255));
}

// A failed decode, of damaged or foreign data, ends the document's load with 6.
TEST(PictureImporterTest, UndecodableDataFailsTheLoadWith6)
{
    Bytes truncated = EncodeJpeg2000(true, 3);
    truncated.resize(truncated.size() - 8);
    const struct {
        bool png;
        Bytes stored;
    } cases[] = {{true, Bytes(10, 0)}, {false, EncodePng(2, 8)}, {false, truncated}, {false, Bytes()}};
    for (const auto& c : cases) {
        std::unique_ptr<PictureImporter> importer(c.png ? static_cast<PictureImporter*>(new PngImporter)
                                                        : new JpgImporter);
        EXPECT_EQ(LoadDocument(*importer, PictureDocument(c.stored)), 6u);
        EXPECT_FALSE(importer->has_data());
        EXPECT_STREQ(importer->get_info(), "error loading file");
    }
}

// A stored length is checked against its chunk before anything is reserved for it.
TEST(PictureImporterTest, AStoredLengthBeyondItsChunkIsDamage)
{
    // The length claims 1000 bytes where only 10 follow. The result has to be IO_ERROR and not 6,
    // as the load must fail before any decoding.
    const Bytes beyond = FileDocument([](ChunkWriterC& writer) {
        writer.begin_chunk(0x3000, 1);
        writer.write_i32(1000);
        writer.write("0123456789", 10);
        writer.end_chunk();
    });
    const Bytes outside = FileDocument([](ChunkWriterC& writer) {
        writer.begin_chunk(0x3000, 1);
        writer.end_chunk();
        writer.write_i32(0x7FFFFFF0); // read as the length, from past the empty chunk
    });
    for (const Bytes& document : {beyond, outside}) {
        JpgImporter importer;
        EXPECT_EQ(LoadDocument(importer, document), IO_ERROR);
        EXPECT_FALSE(importer.has_data());
    }
}

// Restoring shares the buffers: each importer may go first, and the other keeps its picture.
TEST(PictureImporterTest, RestoredImportersShareTheirBuffers)
{
    // Held by a plain pointer because the test deletes it at a chosen moment, before the importers
    // restored from it.
    auto* original = new PngImporter;
    ASSERT_EQ(LoadDocument(*original, PictureDocument(Stored(EncodePng(2, 8)))), IO_END);
    PngImporter copy;
    copy.restore(original);
    std::unique_ptr<EditableC> clone(original->create_from(original));
    static_cast<PngImporter*>(clone.get())->restore(original);
    // Equal addresses, not just equal pixels, show that the texture is shared.
    EXPECT_EQ(copy.get_data(), original->get_data());
    // The original goes first and the clone second, so the copy is left as the last holder of the
    // buffers.
    delete original;
    clone.reset();
    EXPECT_TRUE(copy.has_data());
    EXPECT_EQ(copy.get_width(), 16);
    // The encoded data has to outlive the original as well, since saving writes it out again.
    EXPECT_EQ(SavedDocument(copy), PictureDocument(Stored(EncodePng(2, 8))));
}

TEST(PictureImporterTest, ImportReadsTheFileFromDisk)
{
    const Bytes png = EncodePng(2, 8), jp2 = EncodeJpeg2000(true, 3);
    const struct {
        bool png;
        Bytes file;
        bool imported;
    } cases[] = {
        {true, png, true},  {false, jp2, true},       {false, png, false}, // a PNG is no JPEG
        {true, jp2, false}, {true, Bytes(), false},   {false, Bytes(), false},
    };
    for (const auto& c : cases) {
        const std::string path = WriteTemp(c.file, "picture");
        std::unique_ptr<PictureImporter> importer(c.png ? static_cast<PictureImporter*>(new PngImporter)
                                                        : new JpgImporter);
        EXPECT_EQ(importer->load_file(path.c_str(), nullptr), c.imported);
        EXPECT_EQ(importer->has_data(), c.imported);
        // The path is kept as the file name even when the import fails.
        EXPECT_EQ(importer->get_file_name(), path);
        if (c.imported) {
            // The importer reads a complete PNG from disk but saves it without the signature.
            // Stored is reached only for imported files, so never for the empty ones.
            EXPECT_EQ(SavedDocument(*importer), PictureDocument(c.png ? Stored(c.file) : c.file, path.c_str()));
        }
        std::remove(path.c_str());
    }
    // A folder opens but reads as nothing.
    PngImporter folder;
    // Keeps the first four characters of a temporary path, which name a folder where such paths
    // begin with "/tmp".
    EXPECT_FALSE(folder.load_file(test_support::UniqueTempPath("").substr(0, 4).c_str(), nullptr));
}
