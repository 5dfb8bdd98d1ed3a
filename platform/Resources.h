#pragma once

#include <cstddef>

namespace platform {

// One blob linked into the executable. The build generates the table (see gd_embed_resources in
// cmake/GlimmerduskResources.cmake); the bytes are read-only and live until the process ends.
struct Resource {
    const char* type;
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

struct ResourceTable {
    const Resource* entries;
    std::size_t count;
};

// The bytes of the resource with this type and name, both matched without regard to case, and
// their size; null and 0 when the program carries no such resource.
const void* GetResourceData(const char* type, const char* name, std::size_t* size);

// The whole table (empty in a program that embeds nothing).
ResourceTable EmbeddedResources();

} // namespace platform
