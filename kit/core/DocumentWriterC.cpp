/*
 * Writes a document's top-level chunks through one ChunkWriterC, which holds the bytes and the
 * first write failure. After open or open_memory has put down the signature, each write function
 * opens a chunk, stores its fixed fields, lets the object add its own data and ends the chunk. The
 * objects write into the same writer, so their chunks nest inside the one opened here, and they
 * must end each chunk they begin. close finishes the document.
 */
#include "kit/core/DocumentWriterC.h"

#include "kit/core/CompositionC.h"
#include "kit/core/DeviceDriverC.h"
#include "kit/core/DocumentFormat.h"
#include "kit/core/FileHandleC.h"
#include "kit/core/FileListC.h"
#include "kit/core/ImportableC.h"

namespace {

constexpr uint32_t VERSION_TOP = DOCUMENT_VERSION_NEWEST;

// Stores a class reference as the two key words, first word first, then the name.
uint32_t write_class(ChunkWriterC& writer, ClassKeyC id, const char* name)
{
    uint32_t result = writer.write_u32(id.get_a());
    result |= writer.write_u32(id.get_b());
    return result | writer.write_str(name);
}

} // namespace

uint32_t DocumentWriterC::open(const char* path)
{
    return m_writer.open(path, DOCUMENT_SIGNATURE, DOCUMENT_SIGNATURE_LENGTH);
}

uint32_t DocumentWriterC::open_memory()
{
    return m_writer.open_memory(DOCUMENT_SIGNATURE, DOCUMENT_SIGNATURE_LENGTH);
}

uint32_t DocumentWriterC::close()
{
    return m_writer.close();
}

uint32_t DocumentWriterC::write_file(const char* name, ImportableC* importable, int32_t value)
{
    // Checked before begin_chunk, so a refused call adds no bytes and leaves no chunk open.
    if (importable == nullptr) {
        return IO_ERROR;
    }
    uint32_t result = m_writer.begin_chunk(DOCUMENT_CHUNK_FILE, VERSION_TOP);
    // No flags: the entry is a file, and its class key follows the value.
    result |= m_writer.write_i32(0);
    result |= m_writer.write_i32(value);
    result |= write_class(m_writer, importable->get_class_id(), name);
    result |= importable->save(&m_writer);
    return result | m_writer.end_chunk();
}

uint32_t DocumentWriterC::write_folder(const char* name, int32_t value)
{
    uint32_t result = m_writer.begin_chunk(DOCUMENT_CHUNK_FILE, VERSION_TOP);
    result |= m_writer.write_i32(DOCUMENT_FILE_FLAG_FOLDER);
    result |= m_writer.write_i32(value);
    // A folder has no importer, so its name follows the value directly, with no class key before
    // it.
    result |= m_writer.write_str(name);
    return result | m_writer.end_chunk();
}

uint32_t DocumentWriterC::write_file_list(FileListC* files)
{
    uint32_t result = IO_OK;
    // A null list counts as an empty one. A failing entry does not stop the loop; its code is
    // merged into the result.
    for (int32_t i = 0; files != nullptr && i < files->get_count(); ++i) {
        FileHandleC* handle = files->get(i);
        // Folders are written too because they take up a number: in a list of image, folder,
        // image, the second image is number 2.
        if (handle->is_folder()) {
            result |= write_folder(handle->get_name(), handle->get_value());
        } else {
            result |= write_file(handle->get_name(), handle->get_importable(), handle->get_value());
        }
    }
    return result;
}

uint32_t DocumentWriterC::write_composition(CompositionC* composition)
{
    if (composition == nullptr) {
        return IO_ERROR;
    }
    uint32_t result = m_writer.begin_chunk(DOCUMENT_CHUNK_COMPOSITION, VERSION_TOP);
    result |= composition->save(&m_writer);
    return result | m_writer.end_chunk();
}

uint32_t DocumentWriterC::write_music(const char* file_name)
{
    uint32_t result = m_writer.begin_chunk(DOCUMENT_CHUNK_MUSIC, VERSION_TOP);
    result |= m_writer.write_str(file_name);
    return result | m_writer.end_chunk();
}

uint32_t DocumentWriterC::write_device(ClassKeyC id, const char* name, DeviceDriverC* driver)
{
    uint32_t result = m_writer.begin_chunk(DOCUMENT_CHUNK_DEVICE, VERSION_TOP);
    result |= write_class(m_writer, id, name);
    // Without a driver the chunk ends after the name.
    if (driver != nullptr) {
        result |= driver->save(&m_writer);
    }
    return result | m_writer.end_chunk();
}
