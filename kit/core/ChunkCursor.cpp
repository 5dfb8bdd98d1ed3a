/*
 * Walks nested chunks in a block of bytes that the cursor points to but does not own. open_chunk
 * pushes a header onto a stack, reads are held to the end of the innermost entry, and skip_chunk
 * or close_chunk jumps to that end and pops it, so a loader may leave part of a chunk unread. Once
 * a status is stored, later chunk operations return it at once. The patch and error lists answer
 * an index out of range with null or -1.
 */
#include "kit/core/ChunkCursor.h"

#include "kit/core/ChunkStatus.h"

#include <algorithm>
#include <cstring>

namespace kit_detail {

namespace {

uint32_t read_le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

// The status and the open chunks are left as they are; a caller that wants a new document starts
// from a fresh cursor, as ChunkReaderC::open_file does.
uint32_t ChunkCursor::open(const uint8_t* data, size_t size, const char* signature, size_t length)
{
    m_data = data;
    m_size = data ? size : 0;
    m_position = 0;
    std::vector<uint8_t> head(length);
    if ((signature == nullptr && length > 0) || raw_read(head.data(), length) != length ||
        (length > 0 && std::memcmp(head.data(), signature, length) != 0)) {
        close();
        return IO_WRONG_SIGNATURE;
    }
    return IO_OK;
}

void ChunkCursor::close()
{
    m_data = nullptr;
    m_size = 0;
    m_position = 0;
}

size_t ChunkCursor::raw_read(void* buffer, size_t count)
{
    // The inner min keeps the unsigned subtraction from wrapping should the position lie past the
    // end.
    size_t n = std::min(count, m_size - std::min(m_position, m_size));
    if (n > 0) {
        std::memcpy(buffer, m_data + m_position, n);
    }
    m_position += n;
    return n;
}

int64_t ChunkCursor::limit() const
{
    return m_stack.empty() ? static_cast<int64_t>(m_size) : m_stack.back().end;
}

uint32_t ChunkCursor::get_chunk_left() const
{
    if (m_stack.empty()) {
        return 0;
    }
    return static_cast<uint32_t>(std::max<int64_t>(0, m_stack.back().end - static_cast<int64_t>(m_position)));
}

size_t ChunkCursor::bounded_read(void* buffer, size_t count)
{
    int64_t left = std::max<int64_t>(0, limit() - static_cast<int64_t>(m_position));
    return raw_read(buffer, std::min(count, static_cast<size_t>(left)));
}

void ChunkCursor::seek_to(int64_t position)
{
    // Seeks clamp into the block: 0 ... size - 1.
    int64_t last = static_cast<int64_t>(m_size) - 1;
    m_position = static_cast<size_t>(std::max<int64_t>(0, std::min(position, last)));
}

// Only a bad size field is stored in m_status here. The end of the parent, the end of the data and
// a short header are just returned, so the parent can still be closed.
uint32_t ChunkCursor::open_chunk()
{
    if (m_status != IO_OK) {
        return m_status;
    }
    if (!m_stack.empty() && static_cast<int64_t>(m_position) >= m_stack.back().end) {
        return IO_END;
    }
    if (at_end()) {
        return IO_NO_DATA;
    }
    // A header cut short by its parent's end is as short as one cut by the block's.
    uint8_t header[CHUNK_HEADER_SIZE];
    if (bounded_read(header, sizeof header) != sizeof header) {
        return IO_ERROR;
    }
    // A size below the header's would seek backwards on skip and walk the same bytes forever.
    uint32_t size = read_le32(header + 8);
    if (size < CHUNK_HEADER_SIZE || size > 0x7FFFFFFFu) {
        m_status = IO_ERROR;
        return m_status;
    }
    // An end past the parent (or the block) is cut back to it: stored documents whose last size
    // field is too large still load, and no chunk claims bytes that are not its parent's.
    int64_t end = std::min(static_cast<int64_t>(m_position) + int64_t(size) - CHUNK_HEADER_SIZE, limit());
    uint32_t data_size = static_cast<uint32_t>(end - static_cast<int64_t>(m_position));
    m_stack.push_back({read_le32(header), read_le32(header + 4), data_size, end});
    return IO_OK;
}

uint32_t ChunkCursor::skip_chunk()
{
    if (m_status != IO_OK) {
        return m_status;
    }
    if (m_stack.empty()) {
        return IO_NOT_OPEN;
    }
    seek_to(m_stack.back().end);
    m_stack.pop_back();
    return IO_OK;
}

uint32_t ChunkCursor::close_chunk()
{
    uint32_t result = skip_chunk();
    if (result != IO_OK) {
        return result;
    }
    // A chunk that ends with the block, say at 100 of 100, leaves the clamped position at 99,
    // which at_end counts as the end. The stored IO_END stops the operations that follow, while
    // this call still returns IO_OK.
    if (at_end()) {
        m_status = IO_END;
    }
    return IO_OK;
}

uint32_t ChunkCursor::read(void* buffer, uint32_t count)
{
    if (m_status != IO_OK) {
        return m_status;
    }
    if (m_stack.empty()) {
        return IO_NOT_OPEN;
    }
    if (bounded_read(buffer, count) < count) {
        m_status = IO_ERROR;
    }
    return m_status;
}

uint32_t ChunkCursor::read_str(char* buffer, uint32_t capacity)
{
    if (m_status != IO_OK) {
        return m_status;
    }
    if (m_stack.empty()) {
        return IO_NOT_OPEN;
    }
    uint8_t prefix[2];
    if (bounded_read(prefix, 2) < 2) {
        m_status = IO_ERROR;
        return m_status;
    }
    uint32_t length = uint32_t(prefix[0]) | uint32_t(prefix[1]) << 8;
    // A capacity of 8 takes at most 7 bytes plus the NUL. Capacity 0 fails for any length, so the
    // writes to buffer below stay in bounds.
    if (buffer == nullptr || length >= capacity) {
        m_status = IO_ERROR;
        return m_status;
    }
    if (bounded_read(buffer, length) < length) {
        m_status = IO_ERROR;
        buffer[0] = '\0';
        return m_status;
    }
    buffer[length] = '\0';
    return IO_OK;
}

FileHandleC** ReaderRecords::get_patch_slot(int32_t i) const
{
    return i >= 0 && i < get_patch_count() ? m_patches[size_t(i)].slot : nullptr;
}

int32_t ReaderRecords::get_patch_index(int32_t i) const
{
    return i >= 0 && i < get_patch_count() ? m_patches[size_t(i)].index : -1;
}

const char* ReaderRecords::get_error_message(int32_t i) const
{
    return i >= 0 && i < get_error_count() ? m_errors[size_t(i)].c_str() : nullptr;
}

} // namespace kit_detail
