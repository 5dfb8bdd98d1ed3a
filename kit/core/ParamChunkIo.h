#pragma once
// Bounded reading of parameter and key-track chunks: reads stop at the open chunk's end, so a
// short or corrupt chunk fails instead of reading into its neighbours.

#include "kit/core/ChunkStatus.h"

#include <cstddef>
#include <cstdint>
#include <string>

class ChunkReaderC;
class ChunkWriterC;

namespace kit_detail {

uint32_t write_floats(ChunkWriterC* w, const float* v, int n);

// The body of the chunk the reader has open.
class ChunkBody {
public:
    explicit ChunkBody(ChunkReaderC* reader);

    bool i32(int32_t& v);
    bool f32(float& v);
    bool floats(float* v, int n);
    bool string(std::string& s);  // uint16 length, then the bytes
    // True when n more records of the given size fit in what is left; checks a count read from
    // the file before anything is allocated for it.
    bool fits(int64_t n, size_t record_size) const;
    bool ok() const { return ok_; }
    uint32_t status() const { return ok_ ? IO_OK : IO_ERROR; }

private:
    bool bytes(void* out, uint32_t n);

    ChunkReaderC* reader_;
    int64_t remaining_;
    bool ok_ = true;
};

}  // namespace kit_detail
