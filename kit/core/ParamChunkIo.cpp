/*
 * Reads little-endian values from the open chunk while counting down the bytes left, and writes
 * float arrays. The typed reads all go through bytes, which checks the limit; its first failure
 * clears ok_ for good, so later reads of data fail as well.
 */
#include "kit/core/ParamChunkIo.h"

#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"

#include <algorithm>
#include <cstring>

namespace kit_detail {

uint32_t write_floats(ChunkWriterC* w, const float* v, int n)
{
    uint32_t status = IO_OK;
    for (int i = 0; i < n; ++i)
        status |= w->write_f32(v[i]);
    return status;
}

ChunkBody::ChunkBody(ChunkReaderC* reader) : reader_(reader), remaining_(reader->get_chunk_left()) {}

bool ChunkBody::bytes(void* out, uint32_t n)
{
    if (!ok_ || int64_t(n) > remaining_ || reader_->read(out, n) != IO_OK)
        return ok_ = false;
    remaining_ -= n;
    return true;
}

bool ChunkBody::i32(int32_t& v)
{
    uint8_t b[4];
    if (!bytes(b, 4))
        return false;
    v = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
}

bool ChunkBody::f32(float& v)
{
    int32_t bits;
    if (!i32(bits))
        return false;
    static_assert(sizeof(float) == sizeof(int32_t));
    std::memcpy(&v, &bits, 4);
    return true;
}

bool ChunkBody::floats(float* v, int n)
{
    // Floats read before a failure stay in v.
    for (int i = 0; i < n; ++i)
        if (!f32(v[i]))
            return false;
    return true;
}

bool ChunkBody::string(std::string& s)
{
    uint8_t len[2];
    if (!bytes(len, 2))
        return false;
    const uint32_t n = uint32_t(len[0]) | uint32_t(len[1]) << 8;
    std::string text(n, '\0');
    // Read into a local so that s changes only when the whole text arrived.
    if (n && !bytes(text.data(), n))
        return false;
    s = std::move(text);
    return true;
}

bool ChunkBody::fits(int64_t n, size_t record_size) const
{
    // Dividing what is left avoids the overflow that n * record_size could cause; the minimum of 1
    // avoids dividing by zero.
    return ok_ && n >= 0 && n <= remaining_ / int64_t(std::max<size_t>(record_size, 1));
}

}  // namespace kit_detail
