/*
 * Checks how per-object duda state is saved to and loaded from chunk files, apart from the scene
 * stream. The fixture registers a thing, its controller and its child at indexes 0, 1 and 2, and
 * the chunks refer to objects by those indexes. DudaChunks writes a temporary file and then opens
 * it for reading, so all chunks must be added before the reader is asked for. A load skips a chunk
 * whose index or type name fits no object, and stops at the first object that reports an error.
 */
#include "engine/core/Stream.h"

#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "tests/engine/core/StreamTestClasses.h"
#include "tests/TempPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace Vesk {
namespace {

using Fixture::TestController;
using Fixture::Thing;

// The kit's reader reads files: the chunks go through a temporary one.
class DudaChunks {
public:
    DudaChunks() : m_path(test_support::UniqueTempPath("vesk_duda_chunks.dmo"))
    {
        m_writer.open(m_path.string().c_str(), "T", 1);
    }
    ~DudaChunks() { std::filesystem::remove(m_path); }
    ChunkWriterC& Writer() { return m_writer; }
    // One chunk as a foreign document would hold it.
    void Add(std::uint32_t id, const std::string& typeName, std::int32_t value)
    {
        m_writer.begin_chunk(id, 100);
        m_writer.write_str(typeName.c_str());
        m_writer.write_i32(value);
        m_writer.end_chunk();
    }
    ChunkReaderC& Reader()
    {
        // Closing comes first so that the file is complete before it is opened for reading.
        EXPECT_EQ(m_writer.close(), 0u);
        EXPECT_EQ(m_reader.open(m_path.string().c_str(), "T", 1), 0u);
        return m_reader;
    }

private:
    std::filesystem::path m_path;
    ChunkWriterC m_writer;
    ChunkReaderC m_reader{nullptr};
};

class StreamDudaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Vesk::Fixture::RegisterTestClasses();
        a = new Thing;
        b = new Thing;
        a->child = b;
        a->AttachController(new TestController);
        stream.Insert(a.Get());  // registers as a, controller, b
    }
    Pointer<Thing> a, b;
    Stream stream;
};

TEST_F(StreamDudaTest, StatesSurviveASceneReload)
{
    // Thing::Save does not write dudaValue, so 11 and 22 can reach the loaded things only through
    // the chunks.
    a->dudaValue = 11;
    b->dudaValue = 22;
    std::vector<std::uint8_t> scene;
    ASSERT_TRUE(stream.SaveToMemory(scene));
    DudaChunks chunks;
    EXPECT_EQ(stream.SaveDudaStates(chunks.Writer()), 0);

    Stream loaded;
    ASSERT_TRUE(loaded.LoadFromMemory(0, static_cast<std::int32_t>(scene.size()), scene.data()));
    EXPECT_EQ(loaded.LoadDudaStates(chunks.Reader()), 1);
    auto* la = As<Thing>(loaded.GetObjectAt(0));
    ASSERT_TRUE(la && la->child);
    EXPECT_EQ(la->dudaValue, 11);
    EXPECT_EQ(static_cast<Thing*>(la->child.Get())->dudaValue, 22);
}

TEST_F(StreamDudaTest, ChunksAreMatchedByIndexAndTypeName)
{
    struct Case {
        const char* name;
        std::function<void(DudaChunks&)> write;
        std::int32_t result, a, b;
    };
    // Three objects are registered, so index 3 is the first past the list. Running through the
    // written chunks gives 1 even when every chunk is skipped, while an overlong name ends the
    // load with 5.
    const Case cases[] = {
        {"both match", [](DudaChunks& c) { c.Add(0, "WmlTestThing", 1); c.Add(2, "WmlTestThing", 2); }, 1, 1, 2},
        {"old type prefix", [](DudaChunks& c) { c.Add(2, "MgcTestThing", 2); }, 1, 0, 2},
        {"another type at the index", [](DudaChunks& c) { c.Add(1, "WmlTestThing", 5); c.Add(0, "WmlNode", 5); }, 1, 0, 0},
        {"index past the list", [](DudaChunks& c) { c.Add(3, "WmlTestThing", 5); c.Add(0xffffffff, "WmlTestThing", 5); }, 1, 0, 0},
        {"name longer than the buffer", [](DudaChunks& c) { c.Add(0, std::string(1100, 'x'), 5); }, 5, 0, 0},
        {"no chunks", [](DudaChunks&) {}, 2, 0, 0},  // the reader finds no data at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share a and b, so values left by the previous case must go first.
        a->dudaValue = b->dudaValue = 0;
        DudaChunks chunks;
        c.write(chunks);
        EXPECT_EQ(stream.LoadDudaStates(chunks.Reader()), c.result);
        EXPECT_EQ(a->dudaValue, c.a);
        EXPECT_EQ(b->dudaValue, c.b);
    }
}

TEST_F(StreamDudaTest, AnObjectsFailureEndsTheLoad)
{
    // Thing::LoadDudaState reads the value before it returns loadResult, so a already holds 1 when
    // the load ends with 5.
    a->loadResult = 5;
    DudaChunks chunks;
    chunks.Add(0, "WmlTestThing", 1);
    chunks.Add(2, "WmlTestThing", 2);
    EXPECT_EQ(stream.LoadDudaStates(chunks.Reader()), 5);
    EXPECT_EQ(a->dudaValue, 1);
    EXPECT_EQ(b->dudaValue, 0);  // never reached
}

}  // namespace
}  // namespace Vesk
