#pragma once

#include <cstdint>

namespace Vesk {

// The C library's linear congruential generator, reproduced exactly because effects replay their
// patterns from stored seeds: state := state * 214013 + 2531011 (mod 2^32), a draw is
// (state >> 16) & 0x7FFF. Each thread has its own state, 1 until it seeds.
inline constexpr int RandomMax = 32767;

void SeedRandom(std::uint32_t seed);
// The next value in 0 .. RandomMax.
int Random();

} // namespace Vesk
