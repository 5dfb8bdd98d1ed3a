/*
 * Checks the registry that gathers parameter groups under integer keys, and the saving and loading
 * of a group with its parameters. Groups are found by key, by name or through an index sorted by
 * name, and the hash table's own order decides how their flags are laid out in a document. Because
 * flags are stored without keys, the order tests and the flag tests belong together. The registry
 * refers to the parameters it is given, while the tests own them through unique_ptr.
 */
#include "binding/ControllerRegistry.h"
#include "kit/core/ColorParamC.h"
#include "kit/core/FileParamC.h"
#include "kit/core/FloatParamC.h"
#include "kit/core/IntParamC.h"
#include "kit/core/TextParamC.h"
#include "kit/core/Vector2ParamC.h"
#include "kit/core/Vector3ParamC.h"
#include "tests/binding/BindingFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace Vesk {
namespace {

// Adds groups named "0", "1" and so on. On a fresh registry they get the keys from 1000 upward,
// and the result is the order in which the table holds them.
std::vector<std::int32_t> Keys(ControllerRegistry& registry, int n)
{
    for (int i = 0; i < n; ++i) registry.FindOrAddNamedGroup(std::to_string(i).c_str());
    return registry.TableOrder();
}

TEST(ControllerRegistry, TableOrderFollowsTheLinearHashingBuckets)
{
    struct Case {
        int groups;
        std::vector<std::int32_t> order;
    };
    // The expected orders show one bucket holding up to four groups in order of insertion. The
    // fifth group brings a second bucket: odd keys come first, then even ones. The ninth brings a
    // third and splits only the first bucket, into 1003, 1007 and 1001, 1005, while the five even
    // keys stay together.
    const Case cases[] = {
        {1, {1000}},
        {4, {1000, 1001, 1002, 1003}},
        {5, {1001, 1003, 1000, 1002, 1004}},
        {9, {1003, 1007, 1000, 1002, 1004, 1006, 1008, 1001, 1005}},  // bucket 3 of 4 folds onto 1
    };
    for (const Case& c : cases) {
        // Each case needs its own registry, since keys keep counting and would no longer begin at
        // 1000.
        ControllerRegistry registry;
        EXPECT_EQ(Keys(registry, c.groups), c.order) << c.groups;
    }
}

TEST(ControllerRegistry, NamedGroupsAreSharedAndKeysKeepCountingAfterClear)
{
    ControllerRegistry registry;
    EXPECT_EQ(registry.FindOrAddNamedGroup("b"), 1000);
    EXPECT_EQ(registry.FindOrAddNamedGroup("a"), 1001);
    EXPECT_EQ(registry.FindOrAddNamedGroup("C"), 1002);
    EXPECT_EQ(registry.FindOrAddNamedGroup("a"), 1001);
    // A null name is filed as "?", so both calls reach the same group.
    EXPECT_EQ(registry.FindOrAddNamedGroup(nullptr), 1003);
    EXPECT_EQ(registry.FindOrAddNamedGroup("?"), 1003);
    // The group id counts from 0 in order of creation: the third group has key 1002 and id 2.
    EXPECT_EQ(registry.Find(1002)->get_group_id(), 2);
    // Byte order puts capitals first.
    const char* byName[] = {"?", "C", "a", "b"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(registry.GetByIndex(i)->get_name(), byName[i]);
    EXPECT_EQ(registry.GetByIndex(4), nullptr);
    EXPECT_EQ(registry.GetByIndex(-1), nullptr);
    // A group under a key of its own is found at once but indexed only at the next rebuild.
    EXPECT_EQ(registry.FindOrAddGroup(7, "!"), 7);
    EXPECT_NE(registry.Find(7), nullptr);
    EXPECT_STREQ(registry.GetByIndex(0)->get_name(), "?");
    registry.RebuildIndex();
    // An exclamation mark sorts before "?" in byte order, so the rebuilt index starts with the new
    // group.
    EXPECT_STREQ(registry.GetByIndex(0)->get_name(), "!");
    registry.Clear();
    EXPECT_EQ(registry.GetCount(), 0);
    EXPECT_EQ(registry.GetByIndex(0), nullptr);  // the old index names groups that are gone
    // Four named groups used 1000 to 1003, and the group under key 7 did not move the counter. The
    // name "b" gets a new key because Clear forgot the old one.
    EXPECT_EQ(registry.FindOrAddNamedGroup("b"), 1004);
}

TEST(ControllerRegistry, ParametersAreNumberedPerGroup)
{
    ControllerRegistry registry;
    std::unique_ptr<IntParamC> a(IntParamC::create_new(nullptr, "a", 0, 9, 1, true, 0, 0, 1));
    std::unique_ptr<IntParamC> b(IntParamC::create_new(nullptr, "b", 0, 9, 1, true, 0, 0, 1));
    const std::int32_t key = registry.FindOrAddNamedGroup("box");
    EXPECT_EQ(registry.AddParam(key, a.get()), 0);
    EXPECT_EQ(registry.AddParam(key, b.get()), 1);
    // Both refused calls must leave the parameters alone; b still has id 1 and its group as parent
    // afterwards.
    EXPECT_EQ(registry.AddParam(4711, b.get()), -1);
    EXPECT_EQ(registry.AddParam(key, nullptr), -1);
    EXPECT_EQ(b->get_id(), 1);
    EXPECT_EQ(b->get_parent(), registry.Find(key));
    EXPECT_EQ(registry.GetParam(key, 1), b.get());
    for (std::int32_t index : {-1, -2, 2}) EXPECT_EQ(registry.GetParam(key, index), nullptr) << index;
    EXPECT_EQ(registry.GetParam(4711, 0), nullptr);
    // Removal closes the gap, so b moves from index 1 to 0. The removed parameter is not deleted,
    // as its unique_ptr still does that.
    registry.Find(key)->remove_param(0);
    EXPECT_EQ(registry.GetParam(key, 0), b.get());
}

TEST(ControllerRegistry, FlagsRoundTripInTableOrder)
{
    ControllerRegistry saved, loaded;
    // Both registries get the same groups in the same order, because a stored flag is matched to
    // its group by position alone.
    Keys(saved, 5);
    Keys(loaded, 5);
    // Each group gets a different value, for example 1256 for key 1000, so flags landing on the
    // wrong group would show.
    for (std::int32_t key = 1000; key < 1005; ++key) saved.Find(key)->set_flags(0x100u + static_cast<std::uint32_t>(key));
    const std::uint32_t status = Fixture::RoundTrip(
        [&](ChunkWriterC& w) {
            w.begin_chunk(0x4000, 104);
            saved.Save(w);
            return w.end_chunk();
        },
        [&](ChunkReaderC& r) {
            r.open_chunk();
            // A count of two bytes is followed by four bytes of flags for each group: 2 + 5 * 4 =
            // 22.
            EXPECT_EQ(r.get_chunk_size(), 2u + 5 * 4);
            return loaded.Load(r);
        });
    EXPECT_EQ(status, IO_OK);
    for (std::int32_t key = 1000; key < 1005; ++key) EXPECT_EQ(loaded.Find(key)->get_flags(), 0x100u + key);
    // Fewer stored flags than groups: the rest keep theirs, nothing is read past the count.
    ControllerRegistry few, more;
    Keys(few, 1);
    few.Find(1000)->set_flags(3);
    Keys(more, 2);
    more.Find(1001)->set_flags(9);
    Fixture::RoundTrip(
        [&](ChunkWriterC& w) {
            w.begin_chunk(0x4000, 104);
            few.Save(w);
            w.write_u32(0xFFFF);  // whatever follows is not a flag
            return w.end_chunk();
        },
        [&](ChunkReaderC& r) {
            r.open_chunk();
            return more.Load(r);
        });
    EXPECT_EQ(more.Find(1000)->get_flags(), 3u);
    // A load that went by its own two groups instead of the stored count would have put 0xFFFF
    // here.
    EXPECT_EQ(more.Find(1001)->get_flags(), 9u);
}

TEST(EngineParamGroup, SavedParametersComeBackAsTheirKinds)
{
    EngineParamGroup group(nullptr, "box", 3);
    group.set_flags(5);
    std::vector<std::unique_ptr<ParamC>> owned;
    // The kinds are added in the order of their type numbers, 1 to 7, so the loop below can expect
    // type k + 1 at index k.
    owned.emplace_back(IntParamC::create_new(nullptr, "i", 4, 0, 2, true, 0, 0, 1));
    owned.emplace_back(FloatParamC::create_new(nullptr, "f", 0.5f, 0, 1, true, 0, 0, 0.01f));
    owned.emplace_back(Vector2ParamC::create_new(nullptr, "v2", {1, 2}, 0, 1, true, {}, {}, 0.1f));
    owned.emplace_back(Vector3ParamC::create_new(nullptr, "v3", {1, 2, 3}, 0, 1, true, {}, {}, 0.1f));
    owned.emplace_back(ColorParamC::create_new(nullptr, "c", RgbaC(1, 0, 0, 1), 0, 0x10, true));
    owned.emplace_back(TextParamC::create_new(nullptr, "t", "t", 0, 0));
    owned.emplace_back(FileParamC::create_new(nullptr, "file", 0, 8, false, 0, ClassKeyC()));
    ControllerRegistry registry;  // numbers them as the exposure does
    const std::int32_t key = registry.FindOrAddGroup(1000, "x");
    for (auto& p : owned) registry.AddParam(key, p.get());
    EngineParamGroup& source = *registry.Find(key);
    source.set_flags(5);
    // Starts without name, flags or parameters, so what is checked below must come from the
    // document.
    EngineParamGroup loaded(nullptr, "", 0);
    Fixture::RoundTrip([&](ChunkWriterC& w) { return source.save(&w); }, [&](ChunkReaderC& r) { return loaded.load(&r); });
    EXPECT_STREQ(loaded.get_name(), "x");
    EXPECT_EQ(loaded.get_flags(), 5u);
    ASSERT_EQ(loaded.get_param_count(), 7);
    for (int k = 0; k < 7; ++k) {
        ParamC* p = loaded.get_param(k);
        EXPECT_EQ(p->get_type(), k + 1);
        EXPECT_EQ(p->get_id(), k);
        EXPECT_STREQ(p->get_name(), owned[static_cast<std::size_t>(k)]->get_name());
        EXPECT_EQ(p->get_style(), owned[static_cast<std::size_t>(k)]->get_style());
        // The parent must be the group that was loaded into, not the one the parameters were saved
        // from.
        EXPECT_EQ(p->get_parent(), &loaded);
    }
    int i = 0;
    static_cast<IntParamC*>(loaded.get_param(0))->get_val(0, i);
    EXPECT_EQ(i, 4);
    Vec3C v;
    static_cast<Vector3ParamC*>(loaded.get_param(3))->get_val(0, v);
    EXPECT_EQ(v, Vec3C(1, 2, 3));
    EXPECT_EQ(loaded.get_param(7), nullptr);
    EXPECT_EQ(loaded.get_param(-1), nullptr);
}

}  // namespace
}  // namespace Vesk
