/*
 * Steps a per-thread state by unsigned wraparound, so reseeding a thread replays its draws.
 */
#include "foundation/Random.h"

namespace Vesk {

namespace {
thread_local std::uint32_t state = 1;
} // namespace

void SeedRandom(std::uint32_t seed)
{
    state = seed;
}

int Random()
{
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

} // namespace Vesk
