/*
 * Writes chunk documents with ChunkWriterC and reads them back with ChunkReaderC, through a file
 * and through memory. Both sides take the same signature when opened. Chunks nest, so each
 * begin_chunk needs an end_chunk, and the reader mirrors this with open_chunk and close_chunk. The
 * remaining tests pin down which code comes back for a missing file, a foreign signature,
 * unbalanced chunks and an oversized string.
 */
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "tests/TempPath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

constexpr char SIG[] = "TEST|SIG";
// The terminating zero of SIG is not counted.
constexpr int32_t SIG_LEN = 8;

std::string temp_path(const char* name)
{
    return test_support::UniqueTempPath(name);
}

// Nested chunks, strings and numbers written to a file come back the same through the file reader.
TEST(ChunkRoundTrip, NestedChunksThroughAFile)
{
    std::string path = temp_path("roundtrip.bin");
    ChunkWriterC writer;
    ASSERT_EQ(writer.open(path.c_str(), SIG, SIG_LEN), IO_OK);
    // The codes are OR-ed together, so the bits of a failing call stay in result and one assertion
    // covers the whole sequence.
    uint32_t result = writer.begin_chunk(0x10, 7);
    result |= writer.write_i32(-5);
    result |= writer.begin_chunk(0x11, 1);
    result |= writer.write_str("inner");
    result |= writer.write_f64(2.5);
    result |= writer.end_chunk();
    result |= writer.end_chunk();
    result |= writer.begin_chunk(0x20, 0);
    result |= writer.end_chunk();
    ASSERT_EQ(result, IO_OK);
    ASSERT_EQ(writer.close(), IO_OK);

    ChunkReaderC reader(nullptr);
    ASSERT_EQ(reader.open(path.c_str(), SIG, SIG_LEN), IO_OK);
    ASSERT_EQ(reader.open_chunk(), IO_OK);
    EXPECT_EQ(reader.get_chunk_id(), 0x10u);
    EXPECT_EQ(reader.get_chunk_version(), 7u);
    // The size leaves out the chunk's own header but counts the nested one: 4 for the integer, 12
    // for the inner header, 2 for the string's length, 5 for its letters and 8 for the double, 31
    // in total.
    EXPECT_EQ(reader.get_chunk_size(), 4u + 12u + 2u + 5u + 8u);
    int32_t i = 0;
    ASSERT_EQ(reader.read_i32(i), IO_OK);
    EXPECT_EQ(i, -5);
    ASSERT_EQ(reader.open_chunk(), IO_OK);
    EXPECT_EQ(reader.get_depth(), 2);
    char text[16];
    ASSERT_EQ(reader.read_str(text, sizeof text), IO_OK);
    EXPECT_STREQ(text, "inner");
    double d = 0;
    ASSERT_EQ(reader.read_f64(d), IO_OK);
    EXPECT_EQ(d, 2.5);
    // IO_END here means that the enclosing chunk has no more children. It does not stop the
    // reader: the chunk can still be closed and its sibling opened.
    EXPECT_EQ(reader.open_chunk(), IO_END);
    EXPECT_EQ(reader.close_chunk(), IO_OK);
    EXPECT_EQ(reader.open_chunk(), IO_END);
    EXPECT_EQ(reader.close_chunk(), IO_OK);
    ASSERT_EQ(reader.open_chunk(), IO_OK);
    EXPECT_EQ(reader.get_chunk_id(), 0x20u);
    EXPECT_EQ(reader.get_chunk_size(), 0u);
    EXPECT_EQ(reader.close_chunk(), IO_OK);
    EXPECT_EQ(reader.get_error(), IO_END);
    // One byte follows the last chunk, so the position is one short of the file size.
    EXPECT_EQ(reader.tell() + 1, reader.get_file_size());
    std::remove(path.c_str());
}

TEST(ChunkRoundTrip, FileOpenCodes)
{
    ChunkReaderC reader(nullptr);
    EXPECT_EQ(reader.open(temp_path("does-not-exist.bin").c_str(), SIG, SIG_LEN), IO_NOT_OPEN);
    EXPECT_EQ(reader.open(::testing::TempDir().c_str(), SIG, SIG_LEN), IO_NOT_OPEN);  // a folder

    std::string path = temp_path("wrongsig.bin");
    ChunkWriterC writer;
    // This signature is eight characters long too, so only its content can make the reader refuse
    // it.
    ASSERT_EQ(writer.open(path.c_str(), "OTHER|SI", SIG_LEN), IO_OK);
    ASSERT_EQ(writer.close(), IO_OK);
    EXPECT_EQ(reader.open(path.c_str(), SIG, SIG_LEN), IO_WRONG_SIGNATURE);
    std::remove(path.c_str());
}

TEST(ChunkRoundTrip, FromMemoryKeepsItsOwnCopy)
{
    ChunkWriterC writer;
    writer.open_memory(SIG, SIG_LEN);
    writer.begin_chunk(0x30, 1);
    writer.write_u32(0xA1B2C3D4);
    writer.end_chunk();
    std::vector<uint8_t> bytes = writer.get_bytes();
    ChunkReaderC reader(nullptr);
    ASSERT_EQ(reader.open_memory(bytes.data(), bytes.size(), SIG, SIG_LEN), IO_OK);
    // Wiping the source buffer after opening shows whether the reader still depends on the
    // caller's memory.
    bytes.assign(bytes.size(), 0);
    ASSERT_EQ(reader.open_chunk(), IO_OK);
    uint32_t value = 0;
    EXPECT_EQ(reader.read_u32(value), IO_OK);
    EXPECT_EQ(value, 0xA1B2C3D4u);
    // The zeroed buffer no longer starts with the signature, so the same reader refuses it.
    EXPECT_EQ(reader.open_memory(bytes.data(), bytes.size(), SIG, SIG_LEN), IO_WRONG_SIGNATURE);
}

TEST(ChunkWriter, ErrorsAreKeptUntilClose)
{
    ChunkWriterC writer;
    ASSERT_EQ(writer.open_memory(SIG, SIG_LEN), IO_OK);
    EXPECT_EQ(writer.end_chunk(), IO_NOT_OPEN);
    // 70000 is more than 65535, the largest length that two bytes can hold.
    std::string huge(70000, 'x');
    EXPECT_EQ(writer.write_str(huge.c_str()), IO_ERROR);
    EXPECT_EQ(writer.get_size(), uint32_t(SIG_LEN));  // the refused string left nothing behind
    // close reports the first error, from the unmatched end_chunk, and not the later IO_ERROR of
    // the string.
    EXPECT_EQ(writer.close(), IO_NOT_OPEN);

    ASSERT_EQ(writer.open_memory(SIG, SIG_LEN), IO_OK);
    writer.begin_chunk(1, 1);
    EXPECT_EQ(writer.close(), IO_NOT_OPEN);  // a chunk left open is not a finished document

    ChunkWriterC unwritable;
    // Opening succeeds even though the folder does not exist; the failure comes out at close, so
    // callers have to check that result.
    ASSERT_EQ(unwritable.open("/nonexistent-dir/x.bin", SIG, SIG_LEN), IO_OK);
    EXPECT_EQ(unwritable.close(), IO_ERROR);
}

} // namespace
