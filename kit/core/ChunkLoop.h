#pragma once

#include <cstdint>
#include <functional>

class ChunkReaderC;

// The kit's way of reading the chunks inside the current one: each chunk goes to read(id, version),
// which returns 0 for a chunk it leaves unread; every chunk is closed after; the first result other
// than 0 and 1 ends the loop and is returned; otherwise the final open_chunk's code is (1 when the
// enclosing chunk is done).
uint32_t read_chunks(ChunkReaderC* reader, const std::function<uint32_t(uint32_t id, uint32_t version)>& read);
