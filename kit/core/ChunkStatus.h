#pragma once

#include <cstdint>

// Status and result codes of chunk reading and writing. Loaders stop at the first code other than
// IO_OK and IO_END.
constexpr uint32_t IO_OK = 0;
constexpr uint32_t IO_END = 1;          // end of data, or no further chunk in the current one
constexpr uint32_t IO_NO_DATA = 2;      // nothing left to read
constexpr uint32_t IO_NOT_OPEN = 3;     // no chunk open, no block, or the file cannot be opened
constexpr uint32_t IO_ERROR = 5;        // short read, malformed chunk or string, failed write
constexpr uint32_t IO_WRONG_SIGNATURE = 6;

// Every chunk starts with {int32 id; int32 version; int32 size counting these 12 bytes}.
constexpr uint32_t CHUNK_HEADER_SIZE = 12;
