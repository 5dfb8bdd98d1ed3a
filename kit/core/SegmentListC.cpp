/*
 * Tests ticks against the spans and stores the list as offset, count and then a start and end per
 * span. load replaces the old list and stops at the first failed read, keeping the spans completed
 * before it.
 */
#include "kit/core/SegmentListC.h"

#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"

bool SegmentListC::is_active(int32_t ticks) const
{
    for (const Segment& s : m_segments) {
        // The end is exclusive: [0, 100) holds 99 but not 100, so adjoining spans do not overlap.
        if (s.start <= ticks && ticks < s.end) {
            return true;
        }
    }
    return false;
}

uint32_t SegmentListC::save(ChunkWriterC* writer) const
{
    uint32_t result = writer->write_i32(m_offset);
    result |= writer->write_i32(get_segment_count());
    for (const Segment& s : m_segments) {
        result |= writer->write_i32(s.start);
        result |= writer->write_i32(s.end);
    }
    return result;
}

uint32_t SegmentListC::load(ChunkReaderC* reader)
{
    m_segments.clear();
    int32_t count = 0;
    uint32_t result = reader->read_i32(m_offset);
    if (result == IO_OK) {
        result = reader->read_i32(count);
    }
    // A count the rest of the chunk cannot hold is corrupt data, not a reason to allocate.
    if (result == IO_OK && (count < 0 || uint64_t(count) * 8 > reader->get_chunk_left())) {
        // A span takes 8 bytes, so a count of 3 needs 24 left. The list is already empty here and
        // the offset already replaced.
        return IO_ERROR;
    }
    for (int32_t i = 0; i < count && result == IO_OK; ++i) {
        Segment s{};
        result = reader->read_i32(s.start);
        if (result == IO_OK) {
            result = reader->read_i32(s.end);
        }
        if (result == IO_OK) {
            m_segments.push_back(s);
        }
    }
    return result;
}
