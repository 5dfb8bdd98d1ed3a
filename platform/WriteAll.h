#pragma once

#include <cstddef>

namespace platform {

// Writes all `size` bytes to the descriptor, resuming after partial writes and interruptions;
// false when the system refuses the rest (errno tells why).
bool WriteAll(int fd, const void* bytes, std::size_t size);

} // namespace platform
