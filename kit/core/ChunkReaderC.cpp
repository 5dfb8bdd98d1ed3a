/*
 * Keeps a document's bytes and passes chunk operations to a ChunkCursor, and patches and errors to
 * a ReaderRecords. open and open_memory fill m_file and start a new cursor over it through
 * open_file, while open_block points the existing cursor at the caller's bytes. The typed readers
 * assemble little-endian values from the virtual read, so a derived reader that overrides read
 * serves them too.
 */
#include "kit/core/ChunkReaderC.h"

#include "platform/ReadWholeFile.h"

#include <cstring>

ChunkReaderC::ChunkReaderC(PluginRegistryC* factory) : m_factory(factory) {}

ChunkReaderC::~ChunkReaderC() = default;

uint32_t ChunkReaderC::open(const char* path, const char* signature, int32_t length)
{
    // Closing first means a failed open leaves no bytes of the earlier document behind.
    close();
    if (path == nullptr || signature == nullptr || length < 0) {
        return IO_NOT_OPEN;
    }
    if (!platform::ReadWholeFile(path, m_file)) {
        m_file.clear();
        return IO_NOT_OPEN;
    }
    return open_file(signature, size_t(length));
}

uint32_t ChunkReaderC::open_memory(const void* data, size_t size, const char* signature, int32_t length)
{
    close();
    if (signature == nullptr || length < 0 || (data == nullptr && size > 0)) {
        return IO_NOT_OPEN;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // The caller may free its block after this copy. A null pointer gets here only with size 0, as
    // an empty range.
    m_file.assign(bytes, bytes + size);
    return open_file(signature, size_t(length));
}

uint32_t ChunkReaderC::open_file(const char* signature, size_t length)
{
    m_cursor = kit_detail::ChunkCursor();  // a new document: no chunk open, no status
    uint32_t result = m_cursor.open(m_file.data(), m_file.size(), signature, length);
    if (result != IO_OK) {
        m_file.clear();
    }
    return result;
}

uint32_t ChunkReaderC::open_block(const void* data, size_t size, const char* signature, size_t length)
{
    m_file.clear();
    return m_cursor.open(static_cast<const uint8_t*>(data), size, signature, length);
}

void ChunkReaderC::close()
{
    // The cursor points into m_file, so it lets go before the storage is freed. Its status and
    // open chunks, and the collected records, outlast the close.
    m_cursor.close();
    m_file.clear();
    m_file.shrink_to_fit();
}

uint32_t ChunkReaderC::open_chunk() { return m_cursor.open_chunk(); }
uint32_t ChunkReaderC::get_chunk_id() { return m_cursor.get_chunk_id(); }
uint32_t ChunkReaderC::get_chunk_version() { return m_cursor.get_chunk_version(); }
uint32_t ChunkReaderC::get_chunk_size() { return m_cursor.get_chunk_size(); }
uint32_t ChunkReaderC::get_chunk_left() { return m_cursor.get_chunk_left(); }
int32_t ChunkReaderC::get_depth() { return m_cursor.get_depth(); }
uint32_t ChunkReaderC::skip_chunk() { return m_cursor.skip_chunk(); }
uint32_t ChunkReaderC::close_chunk() { return m_cursor.close_chunk(); }
uint32_t ChunkReaderC::read(void* buffer, uint32_t count) { return m_cursor.read(buffer, count); }
uint32_t ChunkReaderC::read_str(char* buffer, uint32_t capacity) { return m_cursor.read_str(buffer, capacity); }
uint32_t ChunkReaderC::get_error() { return m_cursor.get_error(); }

// The slot's address is kept, so the object that holds the slot must stay alive and in place until
// the slot has been filled.
void ChunkReaderC::add_file_patch(FileHandleC** slot, int32_t index) { m_records.add_file_patch(slot, index); }
int32_t ChunkReaderC::get_patch_count() { return m_records.get_patch_count(); }
FileHandleC** ChunkReaderC::get_patch_slot(int32_t i) { return m_records.get_patch_slot(i); }
int32_t ChunkReaderC::get_patch_index(int32_t i) { return m_records.get_patch_index(i); }

PluginRegistryC* ChunkReaderC::get_factory() { return m_factory; }

int32_t ChunkReaderC::get_error_count() { return m_records.get_error_count(); }
const char* ChunkReaderC::get_error_message(int32_t i) { return m_records.get_error_message(i); }
void ChunkReaderC::add_error(const char* text) { m_records.add_error(text); }

uint32_t ChunkReaderC::get_file_size() { return static_cast<uint32_t>(m_cursor.get_size()); }
uint32_t ChunkReaderC::tell() { return static_cast<uint32_t>(m_cursor.tell()); }

uint32_t ChunkReaderC::read_u32(uint32_t& value)
{
    // Zeroed so that a short read still gives a defined value: with only the bytes 34 12 (hex)
    // left in the chunk, value is 0x1234 and the result IO_ERROR.
    uint8_t b[4] = {};
    uint32_t result = read(b, 4);
    value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return result;
}

uint32_t ChunkReaderC::read_i32(int32_t& value)
{
    uint32_t u = 0;
    uint32_t result = read_u32(u);
    value = static_cast<int32_t>(u);
    return result;
}

uint32_t ChunkReaderC::read_f32(float& value)
{
    uint32_t u = 0;
    uint32_t result = read_u32(u);
    // Copying the bits keeps their pattern, where a cast would convert the number: 0x3F800000
    // becomes 1.0f.
    std::memcpy(&value, &u, 4);
    return result;
}

uint32_t ChunkReaderC::read_f64(double& value)
{
    uint32_t lo = 0, hi = 0;
    uint32_t result = read_u32(lo);
    if (result == IO_OK) {
        result = read_u32(hi);
    }
    // The low word is stored first: 0 and then 0x3FF00000 gives 1.0. If reading the low word
    // fails, hi stays 0.
    uint64_t u = uint64_t(hi) << 32 | lo;
    std::memcpy(&value, &u, 8);
    return result;
}
