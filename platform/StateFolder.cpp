#include "platform/StateFolder.h"
#include "platform/WriteAll.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {
namespace {

bool Absolute(const char* path)
{
    return path && path[0] == '/';
}

// Makes every missing folder of `path`; folders already there keep their modes.
bool MakeFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

} // namespace

std::string StateFolder()
{
    if (const char* state = std::getenv("XDG_STATE_HOME"); Absolute(state))
        return std::string(state) + "/glimmerdusk";
    if (const char* home = std::getenv("HOME"); Absolute(home))
        return std::string(home) + "/.local/state/glimmerdusk";
    return {};
}

void StateFile::Close()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

bool StateFile::Append(const char* text, std::size_t size)
{
    std::string folder = StateFolder();
    if (folder != folder_) {
        Close();
        folder_ = std::move(folder);
        if (!folder_.empty() && MakeFolders(folder_))
            fd_ = open((folder_ + "/" + name_).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                       0600);
    }
    return fd_ >= 0 && WriteAll(fd_, text, size);
}

} // namespace platform
