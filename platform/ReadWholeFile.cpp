#include "platform/ReadWholeFile.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <stdexcept>

namespace platform {

bool ReadWholeFile(const char* path, std::vector<unsigned char>& bytes)
{
    // A folder opens too, and seeks to an end far past any memory: only a plain file is read.
    std::error_code error;
    if (!path || !std::filesystem::is_regular_file(path, error))
        return false;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    bool read = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (read) {
        try {
            bytes.resize(static_cast<std::size_t>(size));
            read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
        } catch (const std::bad_alloc&) { // callers report a failed read, not an exception
            read = false;
        } catch (const std::length_error&) {
            read = false;
        }
    }
    std::fclose(file);
    return read;
}

} // namespace platform
