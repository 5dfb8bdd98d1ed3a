#pragma once

#include "kit/core/ChunkCursor.h"
#include "kit/core/ChunkStatus.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class FileHandleC;
class PluginRegistryC;

// Reads a chunked document. This is the kit's file reader; every operation is virtual so a reader
// over another source (the player's memory reader) can stand in for it wherever a loader is given
// one. A non-zero status is sticky: once set, every chunk operation returns it.
class ChunkReaderC
{
public:
    explicit ChunkReaderC(PluginRegistryC* factory);
    virtual ~ChunkReaderC();

    ChunkReaderC(const ChunkReaderC&) = delete;
    ChunkReaderC& operator=(const ChunkReaderC&) = delete;

    // Reads the whole file; 0, 3 when it cannot be read, 6 when it does not start with signature.
    virtual uint32_t open(const char* path, const char* signature, int32_t length);
    virtual void close();
    // The same over a copy of a block in memory.
    uint32_t open_memory(const void* data, size_t size, const char* signature, int32_t length);

    // 0 with a new chunk open; 1 when the innermost open chunk has no further child; 2 at the end of
    // the data; 5 on a short header or a size below the header's. A chunk whose end lies past its
    // parent's (or the data's) is cut back to end there.
    virtual uint32_t open_chunk();
    // Of the innermost open chunk; 0 when none is open. The size excludes the header.
    virtual uint32_t get_chunk_id();
    virtual uint32_t get_chunk_version();
    virtual uint32_t get_chunk_size();
    // What is left to read of the innermost chunk; counts read from a chunk are checked against it.
    virtual uint32_t get_chunk_left();
    virtual int32_t get_depth();
    // Moves to the end of the innermost chunk and closes it; 3 when none is open.
    virtual uint32_t skip_chunk();
    // skip_chunk, then the status becomes 1 when that was the end of the data.
    virtual uint32_t close_chunk();
    // Reads stop at the innermost chunk's end: a read that would pass it sets status 5.
    virtual uint32_t read(void* buffer, uint32_t count);
    // A uint16 length, the bytes, then a NUL is stored. capacity counts the NUL; a string that
    // does not fit sets status 5 and nothing past the buffer is written.
    virtual uint32_t read_str(char* buffer, uint32_t capacity);
    virtual uint32_t get_error();

    // Objects that refer to an imported file record where its handle goes and the file's index in
    // the document; the loader fills the slots after the last chunk.
    virtual void add_file_patch(FileHandleC** slot, int32_t index);
    virtual int32_t get_patch_count();
    virtual FileHandleC** get_patch_slot(int32_t i);
    virtual int32_t get_patch_index(int32_t i);

    virtual PluginRegistryC* get_factory();

    virtual int32_t get_error_count();
    virtual const char* get_error_message(int32_t i);
    virtual void add_error(const char* text);

    // For progress only: the size of the data and the read position.
    virtual uint32_t get_file_size();
    virtual uint32_t tell();

    // Little-endian helpers over read(); they return the read's status.
    uint32_t read_u32(uint32_t& value);
    uint32_t read_i32(int32_t& value);
    uint32_t read_f32(float& value);
    uint32_t read_f64(double& value);

protected:
    // Reads a block of the caller's in place (it must outlive the reading); the status and the
    // open chunks are kept, as a reader over memory answers them from one state throughout.
    uint32_t open_block(const void* data, size_t size, const char* signature, size_t length);

private:
    // Opens the bytes now in m_file as a new document.
    uint32_t open_file(const char* signature, size_t length);

    PluginRegistryC* m_factory;
    std::vector<uint8_t> m_file;
    kit_detail::ChunkCursor m_cursor;
    kit_detail::ReaderRecords m_records;
};
