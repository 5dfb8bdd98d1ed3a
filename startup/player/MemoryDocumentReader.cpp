/*
 * Opens a document block in memory through the base reader's open_block.
 */
#include "startup/player/MemoryDocumentReader.h"

MemoryDocumentReader::MemoryDocumentReader(PluginRegistryC* registry) : ChunkReaderC(registry) {}

MemoryDocumentReader::~MemoryDocumentReader() = default;

uint32_t MemoryDocumentReader::OpenMemory(const void* data, int32_t size, const char* signature, int32_t length)
{
    // Checked before the casts, because a negative length would turn into a huge size_t. Closing
    // also drops a block opened earlier.
    if (size < 0 || length < 0) {
        close();
        return IO_WRONG_SIGNATURE;
    }
    return open_block(data, size_t(size), signature, size_t(length));
}
