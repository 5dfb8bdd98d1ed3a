#pragma once
// Saving and loading streams in tests, with the size check every saved stream must pass.

#include "engine/core/Stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Vesk::Fixture {

inline std::vector<std::uint8_t> SaveBytes(Stream& stream)
{
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(stream.SaveToMemory(bytes));
    return bytes;
}

inline bool LoadBytes(Stream& stream, const std::vector<std::uint8_t>& bytes)
{
    return stream.LoadFromMemory(0, static_cast<std::int32_t>(bytes.size()), bytes.data());
}

// The roots saved in one stream, which must be exactly a 13-byte marker per root plus the
// GetDiskUsed of every object written.
inline std::vector<std::uint8_t> SaveRootsCheckingSizes(const std::vector<Pointer<Object>>& roots)
{
    Stream stream;
    for (const Pointer<Object>& r : roots) stream.Insert(r.Get());
    const std::int32_t disk = stream.GetDiskUsed();
    std::vector<std::uint8_t> bytes = SaveBytes(stream);
    EXPECT_EQ(bytes.size(), 13 * roots.size() + static_cast<std::size_t>(disk));
    return bytes;
}

}  // namespace Vesk::Fixture
