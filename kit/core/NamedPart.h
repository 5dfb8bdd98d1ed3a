#pragma once

#include <cstdint>
#include <string>

class ChunkReaderC;
class ChunkWriterC;
class SegmentListC;

namespace kit_detail {

// Names the kit stores hold at most 255 bytes, so every saved name loads again.
constexpr uint32_t NAME_CAPACITY = 256;
void assign_name(std::string& to, const char* name);
uint32_t read_name(ChunkReaderC* reader, std::string& name);

// Name, flags and segments: the part layers and effects have in common.
uint32_t save_named_part(ChunkWriterC* writer, const std::string& name, uint32_t flags, const SegmentListC& segments);
uint32_t load_named_part(ChunkReaderC* reader, std::string& name, uint32_t& flags, SegmentListC& segments);

} // namespace kit_detail
