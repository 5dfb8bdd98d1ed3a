/*
 * Pins down the byte layout of the memory and file forms of a stream and the rules for
 * registering, sizing and loading objects. Most tests build a small graph of things and
 * controllers, insert its roots, save to bytes, load those into a second stream and compare either
 * the bytes or the links. Expected bytes are put together by hand in the golden tests, so a change
 * that alters saving and loading alike still shows. A saved stream holds a 13-byte marker before
 * each top-level record, and records follow in registration order.
 */
#include "engine/core/Stream.h"

#include "tests/engine/core/ByteWriter.h"
#include "tests/engine/core/StreamChecks.h"
#include "tests/engine/core/StreamTestClasses.h"
#include "tests/engine/core/StreamTestFixture.h"
#include "tests/TempPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace Vesk {
namespace {

using Fixture::Bytes;
using Fixture::LoadBytes;
using Fixture::SaveBytes;
using Fixture::SaveRootsCheckingSizes;
using Fixture::StreamTest;
using Fixture::TestController;
using Fixture::TestParamController;
using Fixture::Thing;

// A named thing driven by two controllers: the fixture of the truncation test.
Pointer<Thing> MakeDrivenThing()
{
    Pointer<Thing> thing = new Thing;
    thing->SetName("A");
    thing->values = {1, 2};
    Pointer<TestController> c = new TestController;
    // The values differ from one another, so two fields swapped between save and load would change
    // what is read back.
    c->SetRepeatType(1);
    c->SetMinTime(0.5f);
    c->SetMaxTime(2.0f);
    c->SetPhase(0.25f);
    c->SetFrequency(3.0f);
    thing->AttachController(c.Get());
    thing->AttachController(new TestParamController);
    return thing;
}

TEST_F(StreamTest, GoldenBytesOfANamedObject)
{
    // Plain does not override GetType, so it is written under the type name of Object itself.
    struct Plain : Object {};
    Pointer<Plain> box = new Plain;
    box->SetName("Box");
    box->SetFlag(1);
    Stream stream;
    stream.Insert(box.Get());
    Bytes expected;
    expected.Top().Obj("WmlObject", 1, "Box", 1, 0);
    // The marker is a 4-byte length and the 9 letters of "Top Level", 13 in all. The record is 4 +
    // 9 for the type name, 4 for the id, 4 + 3 for "Box", 1 for the flag and 4 for the controller
    // link, 29 in all.
    EXPECT_EQ(expected.Size(), 13 + 29);
    EXPECT_EQ(SaveBytes(stream), expected.data);
}

TEST_F(StreamTest, GoldenBytesOfAThingWithAController)
{
    Pointer<Thing> thing = new Thing;
    thing->SetName("Box");
    thing->values = {7};
    thing->position = Vector3(1, 2, 3);
    thing->rotation = Quaternion(0.5f, -1, 0, 2);
    Pointer<TestController> c = new TestController;
    c->SetName("spin");
    c->SetMaxTime(4.0f);
    thing->AttachController(c.Get());
    Stream stream;
    stream.Insert(thing.Get());

    Bytes expected;
    // Ids count up from 1 in registration order. The thing names controller 2 as the head of its
    // list, and the controller names object 1 in return. The rotation is written with w first,
    // hence 0.5 before -1, 0 and 2.
    expected.Top().Obj("WmlTestThing", 1, "Box", 0, 2).Thing({7}, 0, {1, 2, 3, 0.5f, -1, 0, 2});
    expected.Obj("WmlTestController", 2, "spin", 0, 0).Ctl(0, 0.0f, 4.0f, 0.0f, 1.0f, 1, 0);
    std::vector<std::uint8_t> bytes = SaveBytes(stream);
    EXPECT_EQ(bytes, expected.data);

    // Read back: the controller drives the new thing and the bytes come out the same.
    Stream loaded;
    ASSERT_TRUE(LoadBytes(loaded, expected.data));
    // The controller's record has no marker, so only the thing is listed as top level; the
    // controller is reached through it.
    ASSERT_EQ(loaded.GetObjectCount(), 1);
    auto* back = As<Thing>(loaded.GetObjectAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->GetName(), "Box");
    ASSERT_NE(back->GetControllers(), nullptr);
    EXPECT_EQ(back->GetControllers()->GetObject(), back);
    EXPECT_EQ(back->GetControllers()->GetMaxTime(), 4.0f);
    EXPECT_EQ(back->rotation.w, 0.5f);
    EXPECT_EQ(SaveBytes(loaded), expected.data);
}

TEST_F(StreamTest, RoundTripsKeepBytesAndSizes)
{
    struct Case {
        const char* name;
        std::function<std::vector<Pointer<Object>>()> build;
    };
    const Case cases[] = {
        {"lone unnamed thing", [] { return std::vector<Pointer<Object>>{new Thing}; }},
        {"driven thing", [] { return std::vector<Pointer<Object>>{MakeDrivenThing()}; }},
        {"controller as a root",
         [] {
             Pointer<Thing> t = MakeDrivenThing();
             // The vector takes its own reference before t is released at the end of the lambda,
             // so the controller outlives the thing it drove.
             return std::vector<Pointer<Object>>{t->GetControllers()};
         }},
        {"two roots share a child",
         [] {
             Pointer<Thing> shared = MakeDrivenThing();
             Pointer<Thing> a = new Thing, b = new Thing;
             a->child = shared;
             b->child = shared;
             // The list includes a negative value, zero and the largest int32.
             b->values = {-1, 0, 2147483647};
             return std::vector<Pointer<Object>>{a, b};
         }},
        {"chain of children",
         [] {
             Pointer<Thing> root = new Thing;
             // A plain cursor is enough here, as each new thing is held by the child pointer of
             // the one above it and the first by root.
             Thing* t = root.Get();
             for (int i = 0; i < 5; ++i) {
                 t->child = new Thing;
                 t = static_cast<Thing*>(t->child.Get());
                 // Names grow from "n" to "nnnnn", so the records differ in size and a wrong order
                 // would change the bytes.
                 t->SetName(std::string(static_cast<std::size_t>(i + 1), 'n').c_str());
             }
             return std::vector<Pointer<Object>>{root};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> first = SaveRootsCheckingSizes(c.build());
        Stream loaded;
        ASSERT_TRUE(LoadBytes(loaded, first));
        EXPECT_EQ(SaveBytes(loaded), first);
    }
}

TEST_F(StreamTest, EveryClassReportsTheBytesItWrites)
{
    // The first sample brings its two controllers along, so its total covers three records; the
    // other two samples stand alone.
    Pointer<Object> samples[] = {MakeDrivenThing(), new TestController, new TestParamController};
    samples[1]->SetName("named");
    for (const Pointer<Object>& sample : samples) {
        Stream stream;
        stream.Insert(sample.Get());
        std::vector<std::uint8_t> bytes;
        // The size is asked for before the save, so it cannot depend on anything the save sets up.
        std::int32_t disk = stream.GetDiskUsed();
        ASSERT_TRUE(stream.SaveToMemory(bytes)) << sample->GetType().GetName();
        // The stream's own total leaves out the marker. One root means one marker, hence 13.
        EXPECT_EQ(bytes.size(), static_cast<std::size_t>(13 + disk));
    }
}

TEST_F(StreamTest, SharedChildIsSavedOnceAndStaysShared)
{
    Pointer<Thing> shared = new Thing, a = new Thing, b = new Thing;
    a->child = shared;
    b->child = shared;
    Stream stream;
    stream.Insert(a.Get());
    stream.Insert(b.Get());
    std::vector<std::uint8_t> bytes = SaveBytes(stream);
    // All three things are unnamed and have no values, so their records are equally long. Two
    // roots give two markers; a second copy of the shared child would make four records.
    EXPECT_EQ(bytes.size(), 2 * 13 + 3u * shared->GetDiskUsed());

    Stream loaded;
    ASSERT_TRUE(LoadBytes(loaded, bytes));
    ASSERT_EQ(loaded.GetObjectCount(), 2);
    auto* la = As<Thing>(loaded.GetObjectAt(0));
    auto* lb = As<Thing>(loaded.GetObjectAt(1));
    ASSERT_TRUE(la && lb && la->child);
    // Comparing the pointers shows that both parents hold one object, not two equal ones.
    EXPECT_EQ(la->child, lb->child);
}

TEST_F(StreamTest, TopLevelObjectsLoadInRegistrationOrder)
{
    // [A, B, C] with C reachable from A is written A, C, B.
    Pointer<Thing> a = new Thing, b = new Thing, c = new Thing;
    a->SetName("A");
    b->SetName("B");
    c->SetName("C");
    // Registering A goes on to its child at once, so C gets its place before B although it is
    // inserted last. Its later insertion only makes it top level.
    a->child = c;
    Stream stream;
    for (Thing* t : {a.Get(), b.Get(), c.Get()}) stream.Insert(t);
    Stream loaded;
    ASSERT_TRUE(LoadBytes(loaded, SaveBytes(stream)));
    ASSERT_EQ(loaded.GetObjectCount(), 3);
    EXPECT_STREQ(loaded.GetObjectAt(0)->GetName(), "A");
    EXPECT_STREQ(loaded.GetObjectAt(1)->GetName(), "C");
    EXPECT_STREQ(loaded.GetObjectAt(2)->GetName(), "B");
}

TEST_F(StreamTest, InsertAndClear)
{
    Pointer<Thing> t = new Thing;
    Stream stream;
    EXPECT_FALSE(stream.Insert(nullptr));
    EXPECT_TRUE(stream.Insert(t.Get()));
    EXPECT_FALSE(stream.Insert(t.Get()));
    // One reference is held by t and one by the stream; the refused second insertion must not add
    // another.
    EXPECT_EQ(t->GetRefCount(), 2);
    stream.Clear();
    EXPECT_EQ(t->GetRefCount(), 1);
    EXPECT_EQ(stream.GetObjectAt(0), nullptr);
}

TEST_F(StreamTest, TruncationAtEveryByteFailsCleanly)
{
    std::vector<std::uint8_t> bytes;
    // At 0 there is nothing to read, which counts as a valid empty stream. After the thing's
    // record its controller link names a missing record and is dropped. A cut at 13, just after
    // the marker, must fail, as a marker needs a record.
    std::set<std::size_t> boundaries;  // record ends: a stream cut there is a shorter valid stream
    {
        Pointer<Thing> thing = MakeDrivenThing();
        Stream stream;
        stream.Insert(thing.Get());
        bytes = SaveBytes(stream);
        Controller* c1 = thing->GetControllers();
        std::size_t end = 13 + thing->GetDiskUsed();
        boundaries = {0, end, end + c1->GetDiskUsed(), bytes.size()};
    }
    // The last cut is the full length, so the uncut stream is tried too.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        Stream stream;
        bool loaded = stream.LoadFromMemory(0, static_cast<std::int32_t>(cut), bytes.data());
        EXPECT_EQ(loaded, boundaries.count(cut) == 1) << "cut at " << cut;
        if (!loaded) { EXPECT_EQ(stream.GetObjectCount(), 0); }
    }
}

TEST_F(StreamTest, RenamesOfOldTypeNames)
{
    // Two rules can apply to one name: a leading Mgc becomes Wml, and the Vector2 and Vector3
    // containers gain an f. A shorter "Mg", a prefix further in and a name that already has its f
    // stay as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"MgcNode", "WmlNode"},
        {"Mgc", "Wml"},
        {"Mg", "Mg"},
        {"MgcSmartVector3DataContainer", "WmlSmartVector3fDataContainer"},
        {"WmlSmartVector2DataContainer", "WmlSmartVector2fDataContainer"},
        {"WmlSmartVector3fDataContainer", "WmlSmartVector3fDataContainer"},
        {"xMgcNode", "xMgcNode"},
    };
    for (auto [from, to] : cases) {
        std::string name = from;
        Stream::ApplyRenames(name);
        EXPECT_EQ(name, to) << from;
    }
}

TEST_F(StreamTest, MemoryFormIsVersion106)
{
    Stream stream;
    // A stream that has not been given a version reports -101.
    EXPECT_EQ(stream.GetVersion(), -101);
    EXPECT_TRUE(stream.LoadFromMemory(0, 0, nullptr));
    EXPECT_EQ(stream.GetMajorVersion(), 1);
    EXPECT_EQ(stream.GetMinorVersion(), 6);
    // Only the memory form's own start gives the version: further in, a new stream has none.
    Stream other;
    std::uint8_t pad[4] = {};
    // The start may equal the size, which leaves nothing to read and succeeds; 5 of 4 and -1 lie
    // outside the buffer and fail.
    EXPECT_TRUE(other.LoadFromMemory(4, 4, pad));
    EXPECT_EQ(other.GetVersion(), -101);
    EXPECT_FALSE(other.LoadFromMemory(5, 4, pad));
    EXPECT_FALSE(other.LoadFromMemory(-1, 4, pad));
}

TEST_F(StreamTest, SceneFileHeader)
{
    Bytes record;
    record.Top().Obj("WmlTestThing", 1, "file").Thing({}, 0);
    // Going through string_view keeps the NUL inside the text; a plain char pointer would end
    // before it.
    auto header = [](std::string_view text) {
        Bytes h;
        h.Raw(text.data(), text.size());
        return h;
    };
    struct Case {
        Bytes head;
        bool loads;
        std::int32_t version;
    };
    // The version is 100 times the major number plus the minor, so 2.10 gives 210. The minor is
    // read as a number, so "1.6 " gives 106 just like "1.06". In rows that must fail, the version
    // is not looked at.
    const Case cases[] = {
        {header(std::string_view("Ravov3O Version 1.06\0", 21)), true, 106},
        {header(std::string_view("Ravov3O Version 2.10\0", 21)), true, 210},
        {header(std::string_view("Ravov3O Version 9.99\0", 21)), true, 999},
        {header(std::string_view("Ravov3O Version 1.6 \0", 21)), true, 106},
        {header(std::string_view("Ravov3O Version 0.06\0", 21)), false, 0},
        {header(std::string_view("Ravov3O Version x.06\0", 21)), false, 0},
        {header(std::string_view("Ravov3O Version 1.-1\0", 21)), false, 0},
        {header(std::string_view("Ravov3o Version 1.06\0", 21)), false, 0},
        {header("Ravov3O Version 1.06x"), false, 0},  // no NUL at byte 20
    };
    const auto path = test_support::UniqueTempPath("vesk_stream_header.scene");
    for (const Case& c : cases) {
        std::vector<std::uint8_t> file = c.head.data;
        file.insert(file.end(), record.data.begin(), record.data.end());
        // The temporary ofstream is destroyed at the end of this statement, so the file is written
        // out and closed before it is loaded. Opening it also empties what the previous case left.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
        Stream stream;
        // The version digits begin at byte 16, so a failure message shows them.
        EXPECT_EQ(stream.LoadFromFile(path), c.loads) << file.data() + 16;
        if (c.loads) {
            EXPECT_EQ(stream.GetVersion(), c.version);
            ASSERT_EQ(stream.GetObjectCount(), 1);
            EXPECT_STREQ(stream.GetObjectAt(0)->GetName(), "file");
        }
    }
    std::ofstream(path, std::ios::binary).write("Ravov3O Version 1.06", 20);  // one byte short
    Stream stream;
    EXPECT_FALSE(stream.LoadFromFile(path));
    // With the file removed, the same path tests a missing file.
    std::filesystem::remove(path);
    EXPECT_FALSE(stream.LoadFromFile(path));
    EXPECT_FALSE(stream.LoadFromFile(std::filesystem::temp_directory_path().string()));  // a folder
}

TEST_F(StreamTest, TraversalsVisitEveryRegisteredObjectOnce)
{
    Pointer<Thing> a = new Thing, b = new Thing;
    a->child = b;
    a->initResult = 4;
    b->initResult = 1;
    Stream stream;
    stream.Insert(a.Get());
    stream.Insert(b.Get());  // reachable from a as well: visited once
    // The results are added up: 4 from a and 1 from b. A second visit to b would give 6.
    EXPECT_EQ(stream.InitDudaStates(nullptr), 5);
    EXPECT_EQ(stream.ExposeParams(nullptr), 0);
    EXPECT_EQ(stream.GetDiskUsed(), a->GetDiskUsed() + b->GetDiskUsed());
    EXPECT_EQ(stream.GetMemoryUsed(), a->GetMemoryUsed() + b->GetMemoryUsed());
}

}  // namespace
}  // namespace Vesk
