/*
 * Builds a document as one growing byte array in which chunks may nest. begin_chunk remembers
 * where a chunk starts and leaves its size at zero, the write functions append their values low
 * byte first, and end_chunk goes back to fill in the size once the content is known. A failure is
 * kept in m_status until the next open_memory, which open also goes through. Bytes reach a file
 * only in close, and only while no failure is recorded.
 */
#include "kit/core/ChunkWriterC.h"

#include <cstring>
#include <fstream>

uint32_t ChunkWriterC::fail(uint32_t status)
{
    // A later failure does not replace the first one, but each call still returns its own code.
    if (m_status == IO_OK) {
        m_status = status;
    }
    return status;
}

uint32_t ChunkWriterC::open(const char* path, const char* signature, int32_t length)
{
    if (path == nullptr) {
        return fail(IO_NOT_OPEN);
    }
    // open_memory clears m_path, so the path has to be set after it.
    uint32_t result = open_memory(signature, length);
    m_path = path;
    return result;
}

uint32_t ChunkWriterC::open_memory(const char* signature, int32_t length)
{
    m_data.clear();
    m_starts.clear();
    m_path.clear();
    m_status = IO_OK;
    if (length < 0 || (length > 0 && signature == nullptr)) {
        return fail(IO_ERROR);
    }
    m_data.insert(m_data.end(), signature, signature + length);
    return IO_OK;
}

uint32_t ChunkWriterC::close()
{
    // A chunk still open has size 0 in the data; recording the failure here keeps such a document
    // from reaching the file.
    if (!m_starts.empty()) {
        fail(IO_NOT_OPEN);
    }
    if (!m_path.empty() && m_status == IO_OK) {
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(m_data.data()), static_cast<std::streamsize>(m_data.size()));
        out.close();
        // Checked after closing, so a failed open, write or final flush all show up here.
        if (!out) {
            fail(IO_ERROR);
        }
    }
    m_path.clear();
    return m_status;
}

uint32_t ChunkWriterC::begin_chunk(uint32_t id, uint32_t version)
{
    m_starts.push_back(m_data.size());
    uint32_t result = write_u32(id);
    result |= write_u32(version);
    result |= write_u32(0);  // the size, filled in by end_chunk
    return result;
}

uint32_t ChunkWriterC::end_chunk()
{
    if (m_starts.empty()) {
        return fail(IO_NOT_OPEN);
    }
    size_t start = m_starts.back();
    m_starts.pop_back();
    size_t size = m_data.size() - start;
    // The size field is a signed 32-bit number, which limits a chunk to 2 GB less one byte.
    if (size > 0x7FFFFFFF) {
        return fail(IO_ERROR);
    }
    // The size sits 8 bytes into the chunk, after id and version. A size of 300 (0x12C) is stored
    // as 2C 01 00 00.
    for (int i = 0; i < 4; ++i) {
        m_data[start + 8 + size_t(i)] = static_cast<uint8_t>(size >> (8 * i));
    }
    return IO_OK;
}

uint32_t ChunkWriterC::write(const void* buffer, uint32_t count)
{
    if (count == 0) {
        return IO_OK;
    }
    if (buffer == nullptr) {
        return fail(IO_ERROR);
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    m_data.insert(m_data.end(), bytes, bytes + count);
    return IO_OK;
}

uint32_t ChunkWriterC::write_str(const char* text)
{
    size_t length = text ? std::strlen(text) : 0;
    if (length > 0xFFFF) {
        return fail(IO_ERROR);
    }
    uint8_t prefix[2] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
    uint32_t result = write(prefix, 2);
    // For a null text the length is 0 and write returns before it looks at the pointer, leaving
    // just the two zero prefix bytes.
    result |= write(text, static_cast<uint32_t>(length));
    return result;
}

uint32_t ChunkWriterC::write_u32(uint32_t value)
{
    uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                    static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return write(b, 4);
}

uint32_t ChunkWriterC::write_f32(float value)
{
    uint32_t u;
    std::memcpy(&u, &value, 4);
    return write_u32(u);
}

uint32_t ChunkWriterC::write_f64(double value)
{
    uint64_t u;
    std::memcpy(&u, &value, 8);
    return write_u32(static_cast<uint32_t>(u)) | write_u32(static_cast<uint32_t>(u >> 32));
}
