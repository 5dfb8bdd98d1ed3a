#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Checks that `bytes` hold a shared object the dynamic loader of this machine can map: the header
// matches this machine, and the program headers and every segment's file part lie inside the image.
// The loader itself trusts those offsets, so a truncated image would otherwise fault inside dlopen.
bool CheckElfImage(const void* bytes, std::size_t size, std::string* why);

} // namespace platform
