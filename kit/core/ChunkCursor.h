#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FileHandleC;

namespace kit_detail {

// The chunk walk over a block of bytes, shared by the kit's file reader and the player's memory
// reader so both answer every operation alike. The block is not owned.
class ChunkCursor
{
public:
    // Keeps the block and checks the signature; 6 (and the block forgotten) when it differs.
    uint32_t open(const uint8_t* data, size_t size, const char* signature, size_t length);
    void close();

    uint32_t open_chunk();
    uint32_t skip_chunk();
    uint32_t close_chunk();
    uint32_t read(void* buffer, uint32_t count);
    // capacity counts the terminating NUL; a longer string is an error, never cut.
    uint32_t read_str(char* buffer, uint32_t capacity);

    uint32_t get_chunk_id() const { return m_stack.empty() ? 0 : m_stack.back().id; }
    uint32_t get_chunk_version() const { return m_stack.empty() ? 0 : m_stack.back().version; }
    uint32_t get_chunk_size() const { return m_stack.empty() ? 0 : m_stack.back().data_size; }
    // Bytes between the read position and the innermost chunk's end; 0 when none is open.
    uint32_t get_chunk_left() const;
    int32_t get_depth() const { return static_cast<int32_t>(m_stack.size()); }
    uint32_t get_error() const { return m_status; }
    size_t get_size() const { return m_size; }
    size_t tell() const { return m_position; }

private:
    struct OpenChunk
    {
        uint32_t id;
        uint32_t version;
        uint32_t data_size;
        int64_t end;
    };

    // Copies what is there, at most count bytes; returns the count copied.
    size_t raw_read(void* buffer, size_t count);
    // The same, stopping at the innermost open chunk's end (the block's end when none is open).
    size_t bounded_read(void* buffer, size_t count);
    int64_t limit() const;
    void seek_to(int64_t position);
    bool at_end() const { return static_cast<int64_t>(m_position) >= static_cast<int64_t>(m_size) - 1; }

    std::vector<OpenChunk> m_stack;
    uint32_t m_status = 0;
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_position = 0;
};

// File patches and error texts collected while a document loads.
class ReaderRecords
{
public:
    void add_file_patch(FileHandleC** slot, int32_t index) { m_patches.push_back({slot, index}); }
    int32_t get_patch_count() const { return static_cast<int32_t>(m_patches.size()); }
    FileHandleC** get_patch_slot(int32_t i) const;
    int32_t get_patch_index(int32_t i) const;

    void add_error(const char* text) { m_errors.emplace_back(text ? text : ""); }
    int32_t get_error_count() const { return static_cast<int32_t>(m_errors.size()); }
    const char* get_error_message(int32_t i) const;

private:
    struct Patch
    {
        FileHandleC** slot;
        int32_t index;
    };
    std::vector<Patch> m_patches;
    std::vector<std::string> m_errors;
};

} // namespace kit_detail
