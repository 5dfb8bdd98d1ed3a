/*
 * Stores and loads a name, flags and a segment list in one fixed order. Loading stops at the first
 * failure, so later parts stay unread while earlier ones may already have changed.
 */
#include "kit/core/NamedPart.h"

#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/SegmentListC.h"

namespace kit_detail {

void assign_name(std::string& to, const char* name)
{
    to.assign(name ? name : "");
    // A 300-byte name is cut to 255, which leaves room for the terminator in read_name's buffer.
    if (to.size() >= NAME_CAPACITY) {
        to.resize(NAME_CAPACITY - 1);
    }
}

uint32_t read_name(ChunkReaderC* reader, std::string& name)
{
    char buffer[NAME_CAPACITY];
    uint32_t result = reader->read_str(buffer, sizeof buffer);
    // A failed read leaves the old name in place.
    if (result == IO_OK) {
        name = buffer;
    }
    return result;
}

uint32_t save_named_part(ChunkWriterC* writer, const std::string& name, uint32_t flags, const SegmentListC& segments)
{
    uint32_t result = writer->write_str(name.c_str());
    result |= writer->write_u32(flags);
    return result | segments.save(writer);
}

uint32_t load_named_part(ChunkReaderC* reader, std::string& name, uint32_t& flags, SegmentListC& segments)
{
    uint32_t result = read_name(reader, name);
    if (result == IO_OK) {
        result = reader->read_u32(flags);
    }
    return result != IO_OK ? result : segments.load(reader);
}

} // namespace kit_detail
