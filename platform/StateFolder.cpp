#include "platform/StateFolder.h"
#include "platform/WriteAll.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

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

// The state folder as a base from the environment and the tail that follows it; a null base when
// no home is known.
struct FolderParts {
    const char* base = nullptr;
    std::string_view tail;
};
FolderParts StateFolderParts()
{
    if (const char* state = std::getenv("XDG_STATE_HOME"); Absolute(state))
        return {state, "/glimmerdusk"};
    if (const char* home = std::getenv("HOME"); Absolute(home))
        return {home, "/.local/state/glimmerdusk"};
    return {};
}

// Whether `folder` is the state folder now, without building its name: appends ask every time.
bool IsStateFolder(const std::string& folder)
{
    const FolderParts parts = StateFolderParts();
    if (!parts.base)
        return folder.empty();
    const std::string_view base(parts.base);
    return folder.size() == base.size() + parts.tail.size() && std::string_view(folder).starts_with(base) &&
           std::string_view(folder).ends_with(parts.tail);
}

} // namespace

std::string StateFolder()
{
    const FolderParts parts = StateFolderParts();
    return parts.base ? std::string(parts.base).append(parts.tail) : std::string();
}

void StateFile::Close()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

bool StateFile::Append(const char* text, std::size_t size)
{
    if (!IsStateFolder(folder_)) {
        Close();
        folder_ = StateFolder();
        if (!folder_.empty() && MakeFolders(folder_))
            fd_ = open((folder_ + "/" + name_).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                       0600);
    }
    return fd_ >= 0 && WriteAll(fd_, text, size);
}

} // namespace platform
