/*
 * Checks the typed array containers: their stream round trip and size on disk, their text dump,
 * resizing, and the loading of damaged or older records. Tests common to all four element types
 * are written once and take the type's name, element width and sample values from a traits struct.
 * Tests that need a damaged or old record build its bytes by hand.
 */
#include "engine/core/DataContainers.h"

#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "tests/engine/core/ByteWriter.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

using Fixture::Bytes;

// Gives the typed tests what differs between containers. The primary template has no body, so
// adding a container to the type list without a specialisation fails to compile.
template <class C>
struct Kind;
template <>
struct Kind<SmartVector2fDataContainer> {
    static constexpr const char* name = "WmlSmartVector2fDataContainer";
    // The bytes one element takes in the stream, here two floats. The size check and the truncated
    // records both depend on it.
    static constexpr std::int32_t width = 8;
    // The samples differ by index, so swapped elements show up, and they are exact in binary, so
    // the values read back can be compared with plain equality.
    static Vector2 Sample(int i) { return {i + 0.5f, -1.0f * i}; }
    // The dump line of element 3, so it has to agree with Sample(3): 3 + 0.5 and -1 * 3.
    static constexpr const char* line3 = "3 (x: 3.500000, y: -3.000000)";
};
template <>
struct Kind<SmartVector3fDataContainer> {
    static constexpr const char* name = "WmlSmartVector3fDataContainer";
    static constexpr std::int32_t width = 12;
    static Vector3 Sample(int i) { return {1.0f * i, 2.0f, -0.25f}; }
    static constexpr const char* line3 = "3 (x: 3.000000, y: 2.000000, z: -0.250000)";
};
template <>
struct Kind<SmartColorRGBDataContainer> {
    static constexpr const char* name = "WmlSmartColorRGBDataContainer";
    static constexpr std::int32_t width = 12;
    static ColorRGB Sample(int i) { return {0.5f, 0.25f * i, 1.0f}; }
    static constexpr const char* line3 = "3 (r: 0.500000, g: 0.750000, b: 1.000000)";
};
template <>
struct Kind<SmartIntDataContainer> {
    static constexpr const char* name = "WmlSmartIntDataContainer";
    static constexpr std::int32_t width = 4;
    static std::int32_t Sample(int i) { return 7 * i - 3; }
    // Sample(3) is 7 * 3 - 3 = 18.
    static constexpr const char* line3 = "3 18";
};

template <class C>
class DataContainerTest : public ::testing::Test {};
using Kinds = ::testing::Types<SmartVector2fDataContainer, SmartVector3fDataContainer, SmartColorRGBDataContainer,
                               SmartIntDataContainer>;
TYPED_TEST_SUITE(DataContainerTest, Kinds);

TYPED_TEST(DataContainerTest, RoundTripSizesAndDump)
{
    using K = Kind<TypeParam>;
    for (int n : {0, 1, 5}) {
        SCOPED_TRACE(n);
        Pointer<TypeParam> c = new TypeParam(n);
        for (int i = 0; i < n; ++i) (*c)[i] = K::Sample(i);
        // The record is a fixed part, the type name, a 4-byte element count and the elements. Only
        // the last term grows, so an empty container still writes its count.
        EXPECT_EQ(c->GetDiskUsed(), 17 + static_cast<std::int32_t>(std::strlen(K::name)) + 4 + n * K::width);
        Stream stream;
        stream.Insert(c.Get());
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(stream.SaveToMemory(bytes));
        // The stream adds 13 bytes outside the record of a single object.
        EXPECT_EQ(bytes.size(), static_cast<std::size_t>(13 + c->GetDiskUsed()));

        Stream loaded;
        ASSERT_TRUE(loaded.LoadFromMemory(0, static_cast<std::int32_t>(bytes.size()), bytes.data()));
        auto* back = As<TypeParam>(loaded.GetObjectAt(0));
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->GetQuantity(), n);
        for (int i = 0; i < n; ++i) EXPECT_EQ((*back)[i], K::Sample(i));

        std::unique_ptr<StringTree> tree = c->DumpFields(true);
        ASSERT_EQ(tree->GetStringCount(), n + 1);
        EXPECT_EQ(*tree->GetString(0), K::name);
        if (n == 5) {
            EXPECT_EQ(*tree->GetString(4), K::line3);
        }
        EXPECT_EQ(tree->GetChildCount(), 1);
    }
}

TYPED_TEST(DataContainerTest, CountsThatRunPastTheDataFail)
{
    using K = Kind<TypeParam>;
    // Each count disagrees with the single element that follows: negative, one too many, and the
    // largest integer. Multiplied by the element width in 32 bits, the largest one wraps to a
    // small negative size, 0x7fffffff * 4 becoming -4, so a length check on that product would let
    // it through.
    for (std::int32_t count : {-1, 2, 0x7fffffff}) {
        SCOPED_TRACE(count);
        Bytes b;
        b.Top().Obj(K::name, 1).I32(count);
        for (int i = 0; i < K::width; ++i) b.U8(0);  // one element's bytes only
        Stream stream;
        EXPECT_FALSE(stream.LoadFromMemory(0, b.Size(), b.data.data()));
    }
}

TEST(DataContainers, SizedIntegersStartAtZeroAndResizeKeepsWhatFits)
{
    Pointer<SmartIntDataContainer> c = new SmartIntDataContainer(4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ((*c)[i], 0);
    (*c)[1] = 9;
    // Shrinking to 2 keeps elements 0 and 1. Growing again must give a zeroed element 2.
    c->SetQuantity(2);
    c->SetQuantity(3);
    EXPECT_EQ((*c)[1], 9);
    EXPECT_EQ((*c)[2], 0);
    // Contains takes an index, not a value: the elements are 0, 9 and 0, yet 2 is found because
    // the quantity is 3.
    EXPECT_TRUE(c->Contains(2));
    EXPECT_FALSE(c->Contains(3));
    EXPECT_FALSE(c->Contains(-1));
}

TEST(DataContainers, MakeOperations)
{
    // With null the function makes an empty container, and this pointer holds its only reference.
    Pointer<SmartIntDataContainer> made = MakeIntContainer(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRefCount(), 1);
    EXPECT_TRUE(made->IsEmpty());
    // Given an existing container, the function returns the same one, not a copy, so both pointers
    // share it and the count rises to 2.
    Pointer<SmartIntDataContainer> again = MakeIntContainer(made.Get());
    EXPECT_EQ(again, made);
    EXPECT_EQ(made->GetRefCount(), 2);
    EXPECT_EQ(MakeVector2fContainer(nullptr)->GetQuantity(), 0);
    EXPECT_EQ(MakeVector3fContainer(nullptr)->GetQuantity(), 0);
}

TEST(DataContainers, OldVectorNamesLoad)
{
    Bytes b;
    // The old names differ only in the name, not in the layout: a count followed by the elements,
    // as in the current records.
    b.Top().Obj("WmlSmartVector3DataContainer", 1).I32(1).F32(1).F32(2).F32(3);
    b.Top().Obj("MgcSmartVector2DataContainer", 2).I32(0);
    Stream stream;
    ASSERT_TRUE(stream.LoadFromMemory(0, b.Size(), b.data.data()));
    auto* v3 = As<SmartVector3fDataContainer>(stream.GetObjectAt(0));
    ASSERT_NE(v3, nullptr);
    EXPECT_EQ((*v3)[0], Vector3(1, 2, 3));
    EXPECT_NE(As<SmartVector2fDataContainer>(stream.GetObjectAt(1)), nullptr);
}

}  // namespace
}  // namespace Vesk
