/*
 * Collects all records in memory before opening the file, so a failed save leaves an existing file
 * untouched.
 */
#include "binding/SceneFile.h"

#include "engine/core/Stream.h"

#include <fstream>
#include <vector>

namespace Vesk {

bool WriteSceneFile(Stream& stream, const std::string& path)
{
    std::vector<std::uint8_t> records;
    if (!stream.SaveToMemory(records)) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(Stream::kFileHeader.data(), static_cast<std::streamsize>(Stream::kFileHeader.size()));
    file.put('\0');
    file.write(reinterpret_cast<const char*>(records.data()), static_cast<std::streamsize>(records.size()));
    // The flush pushes out buffered bytes first, so a failed open or write also returns false.
    return static_cast<bool>(file.flush());
}

}  // namespace Vesk
