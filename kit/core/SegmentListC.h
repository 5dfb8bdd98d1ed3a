#pragma once

#include <cstdint>
#include <vector>

class ChunkReaderC;
class ChunkWriterC;

// When a layer or an effect takes part in the show: a list of tick spans [start, end), and the
// offset subtracted from the show time to give its local time.
class SegmentListC
{
public:
    struct Segment
    {
        int32_t start;
        int32_t end;
        bool operator==(const Segment&) const = default;
    };

    // True when some span holds ticks; an empty list is never active.
    bool is_active(int32_t ticks) const;
    int32_t get_offset() const { return m_offset; }
    void set_offset(int32_t offset) { m_offset = offset; }

    void add_segment(int32_t start, int32_t end) { m_segments.push_back({start, end}); }
    int32_t get_segment_count() const { return static_cast<int32_t>(m_segments.size()); }
    const std::vector<Segment>& get_segment_list() const { return m_segments; }
    void clear() { m_segments.clear(); }

    // One chunk of its own (see docs/document-format.md).
    uint32_t save(ChunkWriterC* writer) const;
    uint32_t load(ChunkReaderC* reader);

    bool operator==(const SegmentListC&) const = default;

private:
    std::vector<Segment> m_segments;
    int32_t m_offset = 0;
};
