/*
 * Builds picture documents in memory and loads them back into an importer. One function frames a
 * signature and a single file chunk around whatever its callback writes; the hand-made picture and
 * the importer's own save both go through it. Loading undoes the same framing, so the importer
 * starts inside the file chunk.
 */
#include "tests/plugins/images/ImporterDocument.h"

#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/EditableC.h"

namespace fixtures {
namespace {

constexpr char kSignature[] = "PICTURE|";
// The eight characters of the signature, without its terminating null.
constexpr int32_t kSignatureLength = 8;
constexpr uint32_t kFileChunk = 0x1000;

} // namespace

std::vector<uint8_t> FileDocument(const std::function<void(ChunkWriterC&)>& body)
{
    ChunkWriterC writer;
    writer.open_memory(kSignature, kSignatureLength);
    writer.begin_chunk(kFileChunk, 0x10000);
    // Whatever the body writes lands between begin and end, nested in the file chunk.
    body(writer);
    writer.end_chunk();
    writer.close();
    return writer.get_bytes();
}

std::vector<uint8_t> PictureDocument(const std::vector<uint8_t>& stored, const char* name)
{
    return FileDocument([&](ChunkWriterC& writer) {
        writer.begin_chunk(0x1000, 1);
        writer.write_str(name);
        writer.end_chunk();
        writer.begin_chunk(0x2000, 1);
        const uint8_t flag = 1;
        writer.write(&flag, 1);
        writer.end_chunk();
        writer.begin_chunk(0x3000, 1);
        // The byte count goes ahead of the bytes, so an empty picture still stores a count of 0.
        writer.write_i32(static_cast<int32_t>(stored.size()));
        writer.write(stored.data(), static_cast<uint32_t>(stored.size()));
        writer.end_chunk();
    });
}

std::vector<uint8_t> SavedDocument(EditableC& importer)
{
    return FileDocument([&](ChunkWriterC& writer) { importer.save(&writer); });
}

uint32_t LoadDocument(EditableC& importer, const uint8_t* data, size_t size)
{
    ChunkReaderC reader(nullptr);
    // A non-zero status ends the load here, before the importer is touched.
    if (uint32_t status = reader.open_memory(data, size, kSignature, kSignatureLength))
        return status;
    if (uint32_t status = reader.open_chunk())
        return status;
    return importer.load(&reader);
}

uint32_t LoadDocument(EditableC& importer, const std::vector<uint8_t>& document)
{
    return LoadDocument(importer, document.data(), document.size());
}

} // namespace fixtures
