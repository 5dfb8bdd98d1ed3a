/*
 * Walks sibling chunks, handing each to a callback and closing it even when the callback fails.
 */
#include "kit/core/ChunkLoop.h"

#include "kit/core/ChunkReaderC.h"

uint32_t read_chunks(ChunkReaderC* reader, const std::function<uint32_t(uint32_t id, uint32_t version)>& read)
{
    uint32_t result = reader->open_chunk();
    while (result == IO_OK) {
        uint32_t chunk_result = read(reader->get_chunk_id(), reader->get_chunk_version());
        // The result can be dropped: a stored status comes back from the next open_chunk.
        reader->close_chunk();
        if (chunk_result != IO_OK && chunk_result != IO_END) {
            return chunk_result;
        }
        result = reader->open_chunk();
    }
    return result;
}
