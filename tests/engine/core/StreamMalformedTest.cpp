// Damaged stream input and the fuzzer's finds: a load fails cleanly or gives a graph that saves back.
#include "engine/core/Stream.h"

#include "tests/engine/core/ByteWriter.h"
#include "tests/engine/core/StreamChecks.h"
#include "tests/engine/core/StreamRoundTrip.h"
#include "tests/engine/core/StreamTestClasses.h"
#include "tests/engine/core/StreamTestFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace Vesk {
namespace {

using Fixture::Bytes;
using Fixture::CheckRoundTrip;
using Fixture::LoadBytes;
using Fixture::RoundTrip;
using Fixture::SaveBytes;
using Fixture::StreamTest;
using Fixture::Thing;

// Each case builds a stream by hand and states whether it loads. A refused stream must leave no
// objects behind, and a loaded one must hold only links that make sense, with bad ones dropped
// rather than failing the load.
TEST_F(StreamTest, MalformedStreams)
{
    // The largest int32: as a count of 4-byte values, its size in bytes would overflow 32-bit
    // arithmetic.
    const std::int32_t huge = 0x7fffffff;
    struct Case {
        const char* name;
        Bytes bytes;
        bool loads;
        std::function<void(Stream&)> check;  // on what loaded, when it loads
    };
    auto firstThing = [](Stream& s) { return As<Thing>(s.GetObjectAt(0)); };
    // Obj takes the type name, record id, object name, flag and the id of the first controller.
    // Thing takes the values and the child's id. The last two numbers of Ctl are the ids of the
    // driven object and of the next controller. An id of 0 stands for no link, which is why a
    // record may not use it as its own.
    const Case cases[] = {
        {"unknown type", Bytes().Top().Obj("WmlNoSuchThing", 1).Thing({}, 0), false, nullptr},
        {"abstract type", Bytes().Top().Obj("WmlController", 1).Ctl(0, 0, 0, 0, 1, 0, 0), false, nullptr},
        {"no type name", Bytes().Top().I32(0).I32(1), false, nullptr},
        {"marker and nothing more", Bytes().Top(), false, nullptr},
        {"huge name length", Bytes().Top().Str("WmlTestThing").I32(1).I32(huge).Raw("abc", 3), false, nullptr},
        {"name longer than the rest", Bytes().Top().Str("WmlTestThing").I32(1).I32(20).Raw("abcd", 4), false, nullptr},
        {"huge type-name length", Bytes().I32(huge).Raw("Wml", 3), false, nullptr},
        {"negative type-name length", Bytes().Top().I32(-12).Raw("WmlTestThing", 12).I32(1), false, nullptr},
        {"negative marker length", Bytes().I32(-9).Raw("Top Level", 9), false, nullptr},
        {"negative name length reads as no name",
         Bytes().Top().Str("WmlTestThing").I32(1).I32(-5).U8(0).I32(0).Thing({3}, 0), true,
         [=](Stream& s) {
             // The flag byte follows directly after the length of -5. Reading the value 3
             // correctly shows that no bytes were taken for the name and that the reader stayed in
             // step.
             ASSERT_NE(firstThing(s), nullptr);
             EXPECT_EQ(firstThing(s)->GetName(), nullptr);
             EXPECT_EQ(firstThing(s)->values, std::vector<std::int32_t>{3});
         }},
        {"negative count", Bytes().Top().Obj("WmlTestThing", 1).I32(-1).I32(0), false, nullptr},
        {"huge count", Bytes().Top().Obj("WmlTestThing", 1).I32(huge).I32(5).I32(0), false, nullptr},
        {"count past the bytes", Bytes().Top().Obj("WmlTestThing", 1).I32(3).I32(5).I32(0), false, nullptr},
        {"record id 0", Bytes().Top().Obj("WmlTestThing", 0).Thing({}, 0), false, nullptr},
        {"duplicate record id",
         Bytes().Top().Obj("WmlTestThing", 5).Thing({}, 0).Obj("WmlTestThing", 5).Thing({}, 0), false, nullptr},
        {"old type prefix", Bytes().Top().Obj("MgcTestThing", 1, "old").Thing({}, 0), true,
         [=](Stream& s) {
             // The Mgc prefix is turned into Wml before the class is looked up, so the record
             // still finds Thing.
             ASSERT_NE(firstThing(s), nullptr);
             EXPECT_STREQ(firstThing(s)->GetName(), "old");
         }},
        {"links to missing ids", Bytes().Top().Obj("WmlTestThing", 1, "", 0, 99).Thing({}, 0xdead), true,
         [=](Stream& s) {
             // No record has the id 99 or 0xdead. Such links come out null and the load still
             // succeeds, which is also why a stream cut between two records can load.
             ASSERT_NE(firstThing(s), nullptr);
             EXPECT_EQ(firstThing(s)->GetControllers(), nullptr);
             EXPECT_EQ(firstThing(s)->child, nullptr);
         }},
        {"controller id naming a thing",
         Bytes().Top().Obj("WmlTestThing", 1, "", 0, 2).Thing({}, 0).Obj("WmlTestThing", 2).Thing({}, 0), true,
         [=](Stream& s) { EXPECT_EQ(firstThing(s)->GetControllers(), nullptr); }},
        {"next controller naming a thing",
         Bytes().Top().Obj("WmlTestThing", 1, "", 0, 2).Thing({}, 0)
             .Obj("WmlTestController", 2).Ctl(0, 0, 0, 0, 1, 1, 1),
         true,
         [=](Stream& s) {
             // Record 2 gives id 1 both as its driven object and as its next controller. The first
             // is valid; the second names a thing, which cannot be in a controller chain, so the
             // chain ends here.
             Controller* c = firstThing(s)->GetControllers();
             ASSERT_NE(c, nullptr);
             EXPECT_EQ(c->GetObject(), firstThing(s));
             EXPECT_EQ(c->GetNext(), nullptr);
         }},
        {"controller driving an object that does not list it",  // found by the fuzzer
         Bytes().Top().Obj("WmlTestController", 1).Ctl(0, 0, 0, 0, 1, 2, 0).Obj("WmlTestThing", 2).Thing({}, 0), true,
         [=](Stream& s) {
             // Thing 2 has no marker and nothing owns it, since a controller only points back at
             // what it drives. The pointer has to be cleared when the thing goes, or the save
             // below would follow it into freed memory.
             EXPECT_EQ(As<Controller>(s.GetObjectAt(0))->GetObject(), nullptr);  // the thing is freed
             std::vector<std::uint8_t> bytes;
             EXPECT_TRUE(s.SaveToMemory(bytes));
         }},
        {"controller both in a controller's list and next in its chain",  // found by the fuzzer
         Bytes().Top().Obj("WmlTestThing", 1, "", 0, 2).Thing({}, 0)
             .Obj("WmlTestController", 2, "", 0, 3).Ctl(0, 0, 0, 0, 1, 1, 3)
             .Obj("WmlTestController", 3).Ctl(0, 0, 0, 0, 1, 2, 0),
         true,
         [=](Stream& s) {
             // Controller 3 is reached by two ways: as the head of controller 2's own list and as
             // the one after 2 in the thing's list. It must keep controller 2 as its object, as
             // its record says, and not take the thing.
             Controller* c2 = firstThing(s)->GetControllers();
             ASSERT_TRUE(c2 && c2->GetNext());
             EXPECT_EQ(c2->GetNext()->GetObject(), c2);  // listed by c2 itself
             std::vector<std::uint8_t> first, second;
             ASSERT_TRUE(s.SaveToMemory(first));
             // A second load and save would show a link that was settled differently when read
             // from the stream's own output.
             Stream again;
             ASSERT_TRUE(again.LoadFromMemory(0, static_cast<std::int32_t>(first.size()), first.data()));
             ASSERT_TRUE(again.SaveToMemory(second));
             EXPECT_EQ(first, second);
         }},
        {"one controller chain heading two objects' lists",  // found by the fuzzer
         Bytes().Top().Obj("WmlTestThing", 9, "", 0, 2).Thing({}, 4)
             .Obj("WmlTestController", 2).Ctl(0, 0, 0, 0, 1, 0, 3)
             .Obj("WmlTestController", 3).Ctl(0, 0, 0, 0, 1, 4, 0)
             .Obj("WmlTestThing", 4, "", 0, 2).Thing({}, 0),
         true,
         [=](Stream& s) {
             // Saving renumbers the records, so the reload meets the two lists in the other order.
             const std::vector<std::uint8_t> first = SaveBytes(s);
             Stream again;
             ASSERT_TRUE(LoadBytes(again, first));
             // Both loads get the same checks. Here a is record 9 and b is its child, record 4;
             // both lists begin with controller 2, followed by controller 3, which names record 4
             // as its object.
             for (Stream* loaded : {&s, &again}) {
                 Thing* a = firstThing(*loaded);
                 auto* b = As<Thing>(a->child.Get());
                 ASSERT_TRUE(b && a->GetControllers() && a->GetControllers() == b->GetControllers());
                 ASSERT_NE(a->GetControllers()->GetNext(), nullptr);
                 EXPECT_EQ(a->GetControllers()->GetNext()->GetObject(), b);  // listed by b
             }
             EXPECT_EQ(SaveBytes(again), first);
         }},
        {"cycle of children",
         Bytes().Top().Obj("WmlTestThing", 1, "A").Thing({}, 2).Obj("WmlTestThing", 2, "B").Thing({}, 1), true,
         [=](Stream& s) {
             // A holds B and B asks for A. A ring of counted references would never fall to zero,
             // so B's child stays null and both things can be freed with the stream.
             Thing* a = firstThing(s);
             ASSERT_NE(a->child, nullptr);
             EXPECT_EQ(static_cast<Thing*>(a->child.Get())->child, nullptr);  // the closing link is dropped
         }},
        {"thing that is its own child", Bytes().Top().Obj("WmlTestThing", 1).Thing({}, 1), true,
         [=](Stream& s) { EXPECT_EQ(firstThing(s)->child, nullptr); }},
        {"cycle of next controllers",
         Bytes().Top().Obj("WmlTestThing", 1, "", 0, 2).Thing({}, 0)
             .Obj("WmlTestController", 2).Ctl(0, 0, 0, 0, 1, 1, 3)
             .Obj("WmlTestController", 3).Ctl(0, 0, 0, 0, 1, 1, 2),
         true,
         [=](Stream& s) {
             // Record 2 names 3 as next and 3 names 2. The chain keeps both but stops after 3;
             // closed, it would have no end to walk to.
             Controller* c = firstThing(s)->GetControllers();
             ASSERT_TRUE(c && c->GetNext());
             EXPECT_EQ(c->GetNext()->GetNext(), nullptr);
         }},
        {"controller listing itself as its own controller",
         Bytes().Top().Obj("WmlTestController", 1, "", 0, 1).Ctl(0, 0, 0, 0, 1, 0, 0), true,
         [=](Stream& s) { EXPECT_EQ(s.GetObjectAt(0)->GetControllers(), nullptr); }},
        {"unreferenced non-top-level record is freed", Bytes().Obj("WmlTestThing", 1).Thing({}, 0), true,
         [=](Stream& s) { EXPECT_EQ(s.GetObjectCount(), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block ends the stream's life, and with it the loaded graph, before the
            // live count is compared.
            Stream stream;
            bool loaded = stream.LoadFromMemory(0, c.bytes.Size(), c.bytes.data.data());
            EXPECT_EQ(loaded, c.loads);
            // A failed ASSERT inside a check returns from that lambda alone, so the leak test and
            // the remaining cases still run.
            if (loaded && c.check) c.check(stream);
            if (!loaded) { EXPECT_EQ(stream.GetObjectCount(), 0); }
        }
        EXPECT_EQ(Object::GetLiveCount(), m_live);
    }
}

// Each input the fuzzer found is kept as a seed named regression_*; all must keep its invariant.
TEST_F(StreamTest, FuzzerFindsKeepTheRoundTrip)
{
    // Both sets of test classes are needed. A seed with an unregistered type would be rejected on
    // load, and since Rejected is accepted below, the test would pass without trying the seed's
    // graph.
    Fixture::RegisterRoundTripClasses();
    std::size_t replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(GD_STREAM_CORPUS)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("regression_")) continue;
        SCOPED_TRACE(name);
        std::ifstream file(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const RoundTrip result = CheckRoundTrip(bytes.data(), bytes.size());
        // A refused seed is as good as a stable one. On failure the number printed is the enum's
        // position, such as 4 for BytesDiffer.
        EXPECT_TRUE(result == RoundTrip::Rejected || result == RoundTrip::Stable) << static_cast<int>(result);
        EXPECT_EQ(Object::GetLiveCount(), m_live);
        ++replayed;
    }
    // Without this count, a folder holding no regression seeds would pass with nothing tested.
    EXPECT_GT(replayed, 0u) << "no seeds in " << GD_STREAM_CORPUS;
}

}  // namespace
}  // namespace Vesk
