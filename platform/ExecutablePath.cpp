/*
 * Finds the running program through the kernel's link and derives its folder by cutting at the
 * last slash.
 */
#include "platform/ExecutablePath.h"

#include <unistd.h>

#include <climits>

namespace platform {

std::string ExecutablePath()
{
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminator, and a full buffer may mean a truncated path.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
        return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string ExecutableDirectory()
{
    std::string path = ExecutablePath();
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // For /prog the root itself is kept.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace platform
