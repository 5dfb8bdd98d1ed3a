#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

// The /proc/self/maps line of the mapping that holds `address`; a module loaded from memory shows
// "/memfd:" there instead of a file's path.
inline std::string MappingOf(const void* address)
{
    auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t begin = 0, end = 0;
        char dash = 0;
        std::istringstream fields(line);
        fields >> std::hex >> begin >> dash >> end;
        if (at >= begin && at < end)
            return line;
    }
    return {};
}
