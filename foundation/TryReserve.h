#pragma once
// Room for a frame's buffer that may not come: a failed allocation is a false result, never an
// exception, since the buffers of the effects are filled in plug-in calls, which no exception may
// leave.

#include <cstddef>
#include <new>
#include <stdexcept>

namespace Vesk {

template <class Vector>
bool TryReserve(Vector& vector, std::size_t count) noexcept
{
    try {
        vector.reserve(count);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

}  // namespace Vesk
