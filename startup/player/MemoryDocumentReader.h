#pragma once

#include "kit/core/ChunkReaderC.h"

#include <cstdint>

// Reads a document that lies in memory (the program's own copy) through the kit's reader
// interface, so the loader and every plug-in read it as they would a file. The block belongs to
// the caller and must outlive the reader; it is read in place, not copied.
class MemoryDocumentReader : public ChunkReaderC
{
public:
    explicit MemoryDocumentReader(PluginRegistryC* registry);
    ~MemoryDocumentReader() override;

    // A path given to open is read as the kit's reader reads it.

    // 0, or 6 (and the block forgotten) when the block does not start with the signature.
    uint32_t OpenMemory(const void* data, int32_t size, const char* signature, int32_t length);
};
