/*
 * Runs one table of byte blocks and call sequences against three ways of reading a document, so
 * that the memory reader and the file reader are held to the same results. A row gives the bytes,
 * the code expected from opening them and a list of steps; the fixture opens the bytes in the way
 * the test parameter selects, and run turns a step into one reader call. Steps of a row share one
 * reader and depend on the position and status left by the steps before them. A separate test
 * covers the patches, error texts and registry pointer that a reader carries.
 */
#include "kit/core/ChunkReaderC.h"
#include "startup/player/MemoryDocumentReader.h"
#include "tests/TempPath.h"
#include "tests/startup/player/DocumentBytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char SIG[] = "VOVAV|DUZODUDA";
// Leaves out the terminator, so it is one less than the size of the array.
constexpr int32_t SIG_LEN = 14;

enum class Op { OpenChunk, CloseChunk, SkipChunk, Read, ReadStr, ChunkId, ChunkVersion, ChunkSize, Depth, Status };

// One reader call and the value it must give. For the getters expect is the value itself, for the
// other calls it is the return code.
struct Step
{
    Op op;
    uint32_t expect;
    uint32_t arg = 0;             // bytes to read, or the string capacity
    const char* text = nullptr;   // ReadStr: the text expected
};

struct ReaderCase
{
    const char* name;
    DocumentBytes bytes;
    uint32_t open_result;
    std::vector<Step> steps;
};

DocumentBytes sig() { return DocumentBytes().signature(); }

// Codes in the rows: 0 is success, 1 the end of the open chunk or of the document, 2 no data to
// open a chunk from, 3 no chunk open, 5 a failed read or a bad size, 6 a wrong signature. Header
// sizes include the 12 header bytes, so header(7, 3, 16) has 4 bytes of content. A status of 5 is
// sticky and makes later open, close, skip and read calls return 5. A header cut short returns 5
// but leaves the status at 0, so the parent can still be closed.
std::vector<ReaderCase> cases()
{
    using O = Op;
    // A capacity of 6 takes 5 characters, because the terminator needs a byte. In
    // ChildEndingPastItsParentEndsWithIt the parent's 28 bytes leave 16 for the child, so its
    // claimed 40 is cut to 16 and its content to 4 bytes. In ChildHeaderCutByItsParent the
    // parent's 20 bytes leave 8, too few for a header. The document has ended when at most one
    // byte is left, so two stray bytes count as a cut header.
    return {
        {"SignatureOnlyHasNoData", sig(), 0, {{O::OpenChunk, 2}, {O::Status, 0}}},
        {"WrongSignature", DocumentBytes().raw("VOVAV|DUZODUDX").header(1, 0, 12), 6, {{O::OpenChunk, 2}}},
        {"BlockShorterThanSignature", DocumentBytes().raw("VOVAV|"), 6, {}},
        {"NothingOpenGivesZerosAndThree", sig().header(1, 2, 12), 0,
         {{O::ChunkId, 0}, {O::ChunkVersion, 0}, {O::ChunkSize, 0}, {O::Depth, 0}, {O::Read, 3, 1}, {O::ReadStr, 3, 8},
          {O::SkipChunk, 3}, {O::CloseChunk, 3}, {O::Status, 0}}},
        {"LastChunkEndingAtTheEndSetsStatusOne", sig().header(7, 3, 16).u32(42), 0,
         {{O::OpenChunk, 0}, {O::ChunkId, 7}, {O::ChunkVersion, 3}, {O::ChunkSize, 4}, {O::CloseChunk, 0}, {O::Status, 1},
          {O::OpenChunk, 1}, {O::Read, 1, 4}}},
        {"OneByteAfterTheLastChunkStillEnds", sig().header(7, 3, 12).fill(1), 0,
         {{O::OpenChunk, 0}, {O::CloseChunk, 0}, {O::Status, 1}}},
        {"TwoBytesAfterTheLastChunkAreAShortHeader", sig().header(7, 3, 12).fill(2), 0,
         {{O::OpenChunk, 0}, {O::CloseChunk, 0}, {O::Status, 0}, {O::OpenChunk, 5}, {O::Status, 0}}},
        {"ChildrenDoneLeavesTheChunkOpen", sig().header(1, 0, 24).header(2, 0, 12).header(9, 0, 12), 0,
         {{O::OpenChunk, 0}, {O::OpenChunk, 0}, {O::ChunkId, 2}, {O::Depth, 2}, {O::CloseChunk, 0},
          {O::OpenChunk, 1}, {O::Depth, 1}, {O::ChunkId, 1}, {O::CloseChunk, 0}, {O::OpenChunk, 0},
          {O::ChunkId, 9}}},
        {"EmptyString", sig().header(1, 0, 14).u16(0), 0,
         {{O::OpenChunk, 0}, {O::ReadStr, 0, 8, ""}, {O::CloseChunk, 0}, {O::Status, 1}}},
        {"StringFillingItsBuffer", sig().header(1, 0, 19).str("abcde"), 0,
         {{O::OpenChunk, 0}, {O::ReadStr, 0, 6, "abcde"}}},
        {"StringOneTooLongForItsBuffer", sig().header(1, 0, 20).str("abcdef"), 0,
         {{O::OpenChunk, 0}, {O::ReadStr, 5, 6}, {O::Status, 5}, {O::OpenChunk, 5}}},
        {"StringLongerThanTheData", sig().header(1, 0, 16).u16(40).raw("ab"), 0,
         {{O::OpenChunk, 0}, {O::ReadStr, 5, 64}, {O::Status, 5}}},
        {"ShortReadIsSticky", sig().header(1, 0, 16).u32(5), 0,
         {{O::OpenChunk, 0}, {O::Read, 5, 8}, {O::Status, 5}, {O::OpenChunk, 5}, {O::CloseChunk, 5},
          {O::SkipChunk, 5}, {O::Read, 5, 1}}},
        {"ReadsStopAtTheChunksEnd", sig().header(1, 0, 16).u32(5).header(2, 0, 12), 0,
         {{O::OpenChunk, 0}, {O::Read, 5, 8}, {O::Status, 5}}},
        {"StringsStopAtTheChunksEnd", sig().header(1, 0, 16).u16(4).raw("ab").header(2, 0, 12), 0,
         {{O::OpenChunk, 0}, {O::ReadStr, 5, 64}, {O::Status, 5}}},
        {"ChildReadsStopAtTheChildsEnd", sig().header(1, 0, 32).header(2, 0, 16).u32(5).u32(6), 0,
         {{O::OpenChunk, 0}, {O::OpenChunk, 0}, {O::Read, 0, 4}, {O::Read, 5, 4}, {O::Status, 5}}},
        {"TruncatedHeaderLeavesStatus", sig().u32(1).u32(0), 0, {{O::OpenChunk, 5}, {O::Status, 0}}},
        // Sizes that would walk backwards, loop, or claim bytes that are not the chunk's own.
        {"SizeBelowHeader", sig().header(1, 0, 4).fill(8), 0, {{O::OpenChunk, 5}, {O::Status, 5}, {O::OpenChunk, 5}}},
        {"SizeZero", sig().header(1, 0, 0).fill(8), 0, {{O::OpenChunk, 5}, {O::Status, 5}}},
        {"NegativeSize", sig().header(1, 0, 0xFFFFFFF0).fill(8), 0, {{O::OpenChunk, 5}, {O::Status, 5}}},
        // An end past the parent or the block is cut back to it; nothing outside it is read.
        {"ChunkEndingPastTheBlockEndsWithIt", sig().header(1, 0, 40).u32(7).u32(8), 0,
         {{O::OpenChunk, 0}, {O::ChunkSize, 8}, {O::Read, 0, 8}, {O::Read, 5, 1}}},
        {"LastChunkTooLargeStillCloses", sig().header(1, 0, 40).u32(7).u32(8), 0,
         {{O::OpenChunk, 0}, {O::Read, 0, 4}, {O::CloseChunk, 0}, {O::Status, 1}}},
        {"ChildEndingPastItsParentEndsWithIt", sig().header(1, 0, 28).header(2, 0, 40).u32(7).header(3, 0, 12), 0,
         {{O::OpenChunk, 0}, {O::OpenChunk, 0}, {O::ChunkSize, 4}, {O::Read, 0, 4}, {O::Read, 5, 4}}},
        {"SiblingAfterAClampedChildIsFound", sig().header(1, 0, 28).header(2, 0, 40).u32(7).header(3, 0, 12), 0,
         {{O::OpenChunk, 0}, {O::OpenChunk, 0}, {O::CloseChunk, 0}, {O::OpenChunk, 1}, {O::CloseChunk, 0},
          {O::OpenChunk, 0}, {O::ChunkId, 3}, {O::Status, 0}}},
        {"ChildHeaderCutByItsParent", sig().header(1, 0, 20).header(2, 0, 12).header(3, 0, 12), 0,
         {{O::OpenChunk, 0}, {O::OpenChunk, 5}, {O::Status, 0}, {O::Depth, 1}, {O::CloseChunk, 0}, {O::Depth, 0}}},
    };
}

// The memory reader, the kit's file reader, and the memory reader given a path.
enum class Source { Memory, File, MemoryReaderPath };

class DocumentReaderTest : public ::testing::TestWithParam<Source>
{
protected:
    std::unique_ptr<ChunkReaderC> open(const ReaderCase& c, uint32_t& result)
    {
        const std::vector<uint8_t>& bytes = c.bytes.bytes();
        if (GetParam() == Source::Memory) {
            auto reader = std::make_unique<MemoryDocumentReader>(nullptr);
            result = reader->OpenMemory(bytes.data(), int32_t(bytes.size()), SIG, SIG_LEN);
            return reader;
        }
        m_path = test_support::UniqueTempPath("reader-case.bin");
        // The temporary stream closes the file at the end of this statement, before the reader
        // below opens it.
        std::ofstream(m_path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::unique_ptr<ChunkReaderC> reader = GetParam() == Source::File
                                                   ? std::make_unique<ChunkReaderC>(nullptr)
                                                   : std::make_unique<MemoryDocumentReader>(nullptr);
        result = reader->open(m_path.c_str(), SIG, SIG_LEN);
        return reader;
    }
    // Runs even after a failed ASSERT in the test body. The path stays empty for Source::Memory,
    // which writes no file.
    void TearDown() override
    {
        if (!m_path.empty()) {
            std::remove(m_path.c_str());
        }
    }

    std::string m_path;
};

uint32_t run(ChunkReaderC& reader, const Step& step, std::string& text)
{
    switch (step.op) {
    case Op::OpenChunk: return reader.open_chunk();
    case Op::CloseChunk: return reader.close_chunk();
    case Op::SkipChunk: return reader.skip_chunk();
    case Op::Read: {
        std::vector<uint8_t> buffer(step.arg);
        return reader.read(buffer.data(), step.arg);
    }
    case Op::ReadStr: {
        // A guard byte past the capacity shows any write beyond it.
        std::vector<char> buffer(step.arg + 1, '#');
        uint32_t result = reader.read_str(buffer.data(), step.arg);
        EXPECT_EQ(buffer[step.arg], '#') << "written past the capacity";
        // After a failed read the buffer may hold no terminator, since it was filled with '#', so
        // the search for one is limited to the capacity.
        text.assign(buffer.data(), strnlen(buffer.data(), step.arg));
        return result;
    }
    case Op::ChunkId: return reader.get_chunk_id();
    case Op::ChunkVersion: return reader.get_chunk_version();
    case Op::ChunkSize: return reader.get_chunk_size();
    case Op::Depth: return uint32_t(reader.get_depth());
    case Op::Status: return reader.get_error();
    }
    // Reached only for a value outside the enum; no row expects this number, so such a step fails.
    return 0xDEAD;
}

TEST_P(DocumentReaderTest, Cases)
{
    for (const ReaderCase& c : cases()) {
        SCOPED_TRACE(c.name);
        uint32_t open_result = 0;
        std::unique_ptr<ChunkReaderC> reader = open(c, open_result);
        // Ends the whole test on a mismatch, since the steps would then run on a reader in the
        // wrong state. Rows that expect opening to fail go on to their steps.
        ASSERT_EQ(open_result, c.open_result);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            std::string text;
            EXPECT_EQ(run(*reader, c.steps[i], text), c.steps[i].expect);
            if (c.steps[i].text != nullptr) {
                EXPECT_EQ(text, c.steps[i].text);
            }
        }
    }
}

std::string SourceName(const ::testing::TestParamInfo<Source>& info)
{
    const char* const names[] = {"Memory", "File", "MemoryReaderPath"};
    // Indexed by the enum value, so the names must stay in the order of Source.
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(AllReaders, DocumentReaderTest,
                         ::testing::Values(Source::Memory, Source::File, Source::MemoryReaderPath), SourceName);

TEST(MemoryDocumentReader, PatchesErrorsAndFactory)
{
    // A made-up address that is only stored and compared here, so nothing may be called through
    // it.
    PluginRegistryC* registry = reinterpret_cast<PluginRegistryC*>(0x1234);
    MemoryDocumentReader reader(registry);
    EXPECT_EQ(reader.get_factory(), registry);
    FileHandleC* a = nullptr;
    FileHandleC* b = nullptr;
    reader.add_file_patch(&a, 3);
    // A negative index is accepted at this point and counted like any other. The reader just
    // records slot and index; the load tests show bad indices failing later, when patches are
    // applied.
    reader.add_file_patch(&b, -1);
    ASSERT_EQ(reader.get_patch_count(), 2);
    EXPECT_EQ(reader.get_patch_slot(1), &b);
    EXPECT_EQ(reader.get_patch_index(0), 3);
    std::string text = "first";
    reader.add_error(text.c_str());
    text = "changed";  // the reader keeps its own copy
    EXPECT_EQ(reader.get_error_count(), 1);
    EXPECT_STREQ(reader.get_error_message(0), "first");
}

} // namespace
