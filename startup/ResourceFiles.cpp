/*
 * Copies resources embedded in the program out to files. The three export functions choose the
 * type and file name and share ExportResource, which finds the bytes, picks the folder and writes
 * them.
 */
#include "startup/ResourceFiles.h"

#include "platform/ExecutablePath.h"
#include "platform/Resources.h"
#include "startup/FatalError.h"

#include <cstdio>

namespace {

void ExportResource(const char* program_path, const char* type, const char* name, const char* file_name)
{
    std::size_t size = 0;
    const void* bytes = platform::GetResourceData(type, name, &size);
    // A missing resource ends the test first, so no file is created for it.
    if (!bytes || !WriteWholeFile(ExportFolder(program_path) + file_name, bytes, size)) {
        char text[512];
        std::snprintf(text, sizeof text, "%s failed to be exported.", name);
        FatalError(text, 1);
    }
}

} // namespace

std::string ExportFolder(const char* program_path)
{
    std::string path = program_path ? program_path : "";
    std::string::size_type slash = path.rfind('/');
    // The slash is kept so a file name can be appended directly: "bin/show" gives "bin/".
    if (slash != std::string::npos)
        return path.substr(0, slash + 1);
    std::string folder = platform::ExecutableDirectory();
    // An empty answer stays empty, which makes the export path relative instead of rooted at "/".
    return folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

bool WriteWholeFile(const std::string& path, const void* bytes, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // A short write is only noted here, so the file is still closed before returning.
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    // The close flushes, so its failure is a failed write too.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

void ExportModule(const char* program_path, const char* name)
{
    ExportResource(program_path, kModuleType, name, name);
}

void ExportDemo(const char* program_path, const char* name)
{
    // The file gets the fixed name the disk modes open, whatever the resource is called.
    ExportResource(program_path, kDemoType, name, kDemoFile);
}

void ExportMusic(const char* program_path, const char* name)
{
    ExportResource(program_path, kMusicType, name, kMusicFile);
}
