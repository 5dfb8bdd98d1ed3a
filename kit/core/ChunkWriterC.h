#pragma once

#include "kit/core/ChunkStatus.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes a chunked document into memory, and on close into a file when one was opened. Every
// operation returns a status (0 ok); the first failure is kept and returned by close(), so callers
// may OR results together or check once at the end.
class ChunkWriterC
{
public:
    ChunkWriterC() = default;
    virtual ~ChunkWriterC() = default;

    ChunkWriterC(const ChunkWriterC&) = delete;
    ChunkWriterC& operator=(const ChunkWriterC&) = delete;

    // Starts a document for the file at path, written on close(); 3 when path is null.
    virtual uint32_t open(const char* path, const char* signature, int32_t length);
    // Starts a document kept in memory (get_data / get_size).
    virtual uint32_t open_memory(const char* signature, int32_t length);
    // Ends the document: 3 with chunks still open, 5 when the file cannot be written.
    virtual uint32_t close();

    virtual uint32_t begin_chunk(uint32_t id, uint32_t version);
    // Fills in the size of the innermost chunk, header included; 3 when none is open.
    virtual uint32_t end_chunk();
    virtual uint32_t write(const void* buffer, uint32_t count);
    // A uint16 length and the bytes; a text longer than 65535 bytes is refused with 5.
    virtual uint32_t write_str(const char* text);
    virtual uint32_t get_error() const { return m_status; }

    uint32_t write_u32(uint32_t value);
    uint32_t write_i32(int32_t value) { return write_u32(static_cast<uint32_t>(value)); }
    uint32_t write_f32(float value);
    uint32_t write_f64(double value);

    const uint8_t* get_data() const { return m_data.data(); }
    uint32_t get_size() const { return static_cast<uint32_t>(m_data.size()); }
    const std::vector<uint8_t>& get_bytes() const { return m_data; }
    int32_t get_depth() const { return static_cast<int32_t>(m_starts.size()); }

private:
    uint32_t fail(uint32_t status);

    std::vector<uint8_t> m_data;
    std::vector<size_t> m_starts;
    std::string m_path;
    uint32_t m_status = 0;
};
