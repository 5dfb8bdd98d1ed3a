#include "foundation/Random.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Vesk {
namespace {

std::vector<int> Draw(int n)
{
    std::vector<int> values;
    for (int i = 0; i < n; ++i)
        values.push_back(Random());
    return values;
}

// Sequences of the C library generator that stored effect seeds were made with.
TEST(RandomTest, ReproducesTheCLibrarySequence)
{
    SeedRandom(1);
    EXPECT_EQ(Draw(8), (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358}));
    SeedRandom(0);
    EXPECT_EQ(Draw(3), (std::vector<int>{38, 7719, 21238}));
    // A negative seed passes through as its 32-bit pattern; every draw stays in range.
    SeedRandom(static_cast<std::uint32_t>(-1));
    for (int v : Draw(1000)) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, RandomMax);
    }
}

TEST(RandomTest, EachThreadStartsFromOne)
{
    SeedRandom(12345);
    Random();
    std::vector<int> other;
    std::thread([&other] { other = Draw(3); }).join();
    EXPECT_EQ(other, (std::vector<int>{41, 18467, 6334}));
    SeedRandom(12345);
    const std::vector<int> again = Draw(2);
    SeedRandom(12345);
    EXPECT_EQ(Draw(2), again);
}

} // namespace
} // namespace Vesk
