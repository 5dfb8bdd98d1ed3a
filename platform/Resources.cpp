/*
 * Looks up embedded blobs by a linear scan of a table supplied at link time; the first match wins,
 * and callers get pointers into the table's data, not copies.
 */
#include "platform/Resources.h"

#include <strings.h>

// Weak, so a program without embedded resources links and simply has none.
extern "C" const platform::ResourceTable gd_resource_table __attribute__((weak));

namespace platform {

ResourceTable EmbeddedResources()
{
    // An undefined weak symbol has a null address, so this test must precede any read of the
    // table.
    if (&gd_resource_table == nullptr)
        return {nullptr, 0};
    return gd_resource_table;
}

const void* GetResourceData(const char* type, const char* name, std::size_t* size)
{
    // Cleared up front so every failing return reports 0.
    if (size)
        *size = 0;
    if (!type || !name)
        return nullptr;
    ResourceTable table = EmbeddedResources();
    for (std::size_t i = 0; i < table.count; ++i) {
        const Resource& entry = table.entries[i];
        if (strcasecmp(entry.type, type) == 0 && strcasecmp(entry.name, name) == 0) {
            if (size)
                *size = entry.size;
            return entry.data;
        }
    }
    return nullptr;
}

} // namespace platform
