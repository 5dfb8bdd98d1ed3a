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

// The bytes an object writes after its base part, saved as the only root: exactly its own
// disk-use figure less the base part's (`baseDiskUsed`, by default the Object part's). The caller
// holds the object.
inline std::vector<std::uint8_t> BytesAfterObjectRecord(Object& object, std::int32_t baseDiskUsed = -1)
{
    const std::vector<std::uint8_t> bytes = SaveRootsCheckingSizes({Pointer<Object>(&object)});
    const std::size_t from = 13 + static_cast<std::size_t>(baseDiskUsed < 0 ? object.Object::GetDiskUsed() : baseDiskUsed);
    const std::size_t to = 13 + static_cast<std::size_t>(object.GetDiskUsed());
    if (to > bytes.size() || from > to) return {};
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to)};
}

// The object saved as the only root, read into a fresh object and saved again, gives the same
// bytes, as many as GetDiskUsed says. The caller holds the object.
inline void ExpectRecordRoundTrip(Object& object)
{
    SCOPED_TRACE(object.GetType().GetName());
    const std::vector<std::uint8_t> bytes = SaveRootsCheckingSizes({Pointer<Object>(&object)});
    Stream in;
    ASSERT_TRUE(LoadBytes(in, bytes));
    ASSERT_GE(in.GetObjectCount(), 1);
    ASSERT_EQ(&in.GetObjectAt(0)->GetType(), &object.GetType());
    Stream back;
    back.Insert(in.GetObjectAt(0));
    EXPECT_EQ(SaveBytes(back), bytes);
}

}  // namespace Vesk::Fixture
