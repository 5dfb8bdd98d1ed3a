#include "startup/player/MemoryDocumentReader.h"

MemoryDocumentReader::MemoryDocumentReader(PluginRegistryC* registry)
    : ChunkReaderC(registry), m_registry(registry)
{
}

MemoryDocumentReader::~MemoryDocumentReader() = default;

uint32_t MemoryDocumentReader::open(const char*, const char*, int32_t) { return IO_NOT_OPEN; }
void MemoryDocumentReader::close() { m_cursor.close(); }
uint32_t MemoryDocumentReader::open_chunk() { return m_cursor.open_chunk(); }
uint32_t MemoryDocumentReader::get_chunk_id() { return m_cursor.get_chunk_id(); }
uint32_t MemoryDocumentReader::get_chunk_version() { return m_cursor.get_chunk_version(); }
uint32_t MemoryDocumentReader::get_chunk_size() { return m_cursor.get_chunk_size(); }
int32_t MemoryDocumentReader::get_depth() { return m_cursor.get_depth(); }
uint32_t MemoryDocumentReader::skip_chunk() { return m_cursor.skip_chunk(); }
uint32_t MemoryDocumentReader::close_chunk() { return m_cursor.close_chunk(); }
uint32_t MemoryDocumentReader::read(void* buffer, uint32_t count) { return m_cursor.read(buffer, count); }
uint32_t MemoryDocumentReader::read_str(char* buffer, uint32_t capacity) { return m_cursor.read_str(buffer, capacity); }
uint32_t MemoryDocumentReader::get_error() { return m_cursor.get_error(); }

void MemoryDocumentReader::add_file_patch(FileHandleC** slot, int32_t index) { m_records.add_file_patch(slot, index); }
int32_t MemoryDocumentReader::get_patch_count() { return m_records.get_patch_count(); }
FileHandleC** MemoryDocumentReader::get_patch_slot(int32_t i) { return m_records.get_patch_slot(i); }
int32_t MemoryDocumentReader::get_patch_index(int32_t i) { return m_records.get_patch_index(i); }

PluginRegistryC* MemoryDocumentReader::get_factory() { return m_registry; }

int32_t MemoryDocumentReader::get_error_count() { return m_records.get_error_count(); }
const char* MemoryDocumentReader::get_error_message(int32_t i) { return m_records.get_error_message(i); }
void MemoryDocumentReader::add_error(const char* text) { m_records.add_error(text); }

uint32_t MemoryDocumentReader::get_file_size() { return static_cast<uint32_t>(m_cursor.get_size()); }
uint32_t MemoryDocumentReader::tell() { return static_cast<uint32_t>(m_cursor.tell()); }

uint32_t MemoryDocumentReader::OpenMemory(const void* data, int32_t size, const char* signature, int32_t length)
{
    if (size < 0 || length < 0) {
        m_cursor.close();
        return IO_WRONG_SIGNATURE;
    }
    return m_cursor.open(static_cast<const uint8_t*>(data), size_t(size), signature, size_t(length));
}
