#pragma once

#include "kit/core/ChunkReaderC.h"

#include <cstdint>

// Reads a document that lies in memory (the program's own copy) through the kit's reader
// interface, so the loader and every plug-in read it as they would a file. The block belongs to
// the caller and must outlive the reader.
class MemoryDocumentReader : public ChunkReaderC
{
public:
    explicit MemoryDocumentReader(PluginRegistryC* registry);
    ~MemoryDocumentReader() override;

    // Files are the kit reader's business; this reader only reads memory.
    uint32_t open(const char* path, const char* signature, int32_t length) override;
    void close() override;
    uint32_t open_chunk() override;
    uint32_t get_chunk_id() override;
    uint32_t get_chunk_version() override;
    uint32_t get_chunk_size() override;
    int32_t get_depth() override;
    uint32_t skip_chunk() override;
    uint32_t close_chunk() override;
    uint32_t read(void* buffer, uint32_t count) override;
    uint32_t read_str(char* buffer, uint32_t capacity) override;
    uint32_t get_error() override;
    void add_file_patch(FileHandleC** slot, int32_t index) override;
    int32_t get_patch_count() override;
    FileHandleC** get_patch_slot(int32_t i) override;
    int32_t get_patch_index(int32_t i) override;
    PluginRegistryC* get_factory() override;
    int32_t get_error_count() override;
    const char* get_error_message(int32_t i) override;
    void add_error(const char* text) override;
    // The block's size and the read position.
    uint32_t get_file_size() override;
    uint32_t tell() override;

    // 0, or 6 (and the block forgotten) when the block does not start with the signature.
    uint32_t OpenMemory(const void* data, int32_t size, const char* signature, int32_t length);

private:
    kit_detail::ChunkCursor m_cursor;
    kit_detail::ReaderRecords m_records;
    PluginRegistryC* m_registry;
};
