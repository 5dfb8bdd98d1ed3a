#pragma once
// Float-to-integer conversion with a defined result for every input. A plain cast is undefined
// once the value leaves the target's range; these give what the x86 conversion instructions give
// there: the "integer indefinite" value (the lowest one) for NaN and for values out of range.

#include <cmath>
#include <cstdint>
#include <limits>

namespace Vesk {

// Truncation toward zero to int32; INT32_MIN when out of range or NaN.
constexpr std::int32_t TruncateToInt(double value)
{
    if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Truncation toward zero to int64; INT64_MIN when out of range or NaN.
constexpr std::int64_t TruncateToInt64(double value)
{
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// Truncation to an unsigned 32-bit value the way a 32-bit build converts: through int64, keeping
// the low 32 bits, so -1 becomes 0xFFFFFFFF.
constexpr std::uint32_t TruncateToUnsigned(double value)
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(TruncateToInt64(value)));
}

}  // namespace Vesk
