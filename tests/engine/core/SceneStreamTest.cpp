// The scene classes in the scene stream: round trips, record layouts, and damaged records.

#include "engine/core/DataContainers.h"
#include "engine/core/Node.h"
#include "engine/core/Stream.h"
#include "tests/engine/core/ByteWriter.h"
#include "tests/engine/core/SceneTestClasses.h"
#include "tests/engine/core/StreamChecks.h"
#include "tests/engine/core/StreamTestClasses.h"
#include "tests/TempPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace Vesk {
namespace {

using Fixture::AlphaKind;
using Fixture::Bytes;
using Fixture::Effect;
using Fixture::Leaf;
using Fixture::LoadBytes;
using Fixture::SaveBytes;
using Fixture::SaveRootsCheckingSizes;
using Fixture::Thing;
using Fixture::ZBufferKind;

// Base of all tests in this suite. It registers the test classes, so that the loader can create
// them by name, and turns every test into a leak check by comparing the live object count before
// and after the body.
class SceneStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture::RegisterTestClasses();
        Fixture::RegisterSceneTestClasses();
        // Read after the registrations, so an object made by them would not be taken for a leak.
        m_live = Object::GetLiveCount();
    }
    // Runs when the local variables of the test body are gone, so what is still alive here beyond
    // the baseline has been leaked.
    void TearDown() override { EXPECT_EQ(Object::GetLiveCount(), m_live); }

    std::int32_t m_live = 0;
};

// Makes a container of type C with one element for each listed value. E has to be named by the
// caller, because the compiler cannot deduce it from nested braces such as {{1, 2, 3}}.
template <class C, class E>
Pointer<C> Container(std::initializer_list<E> values)
{
    // The size is fixed here, and the loop then fills the elements by index in the order of the
    // list.
    Pointer<C> c = new C(static_cast<std::int32_t>(values.size()));
    std::int32_t i = 0;
    for (const E& v : values) (*c)[i++] = v;
    return c;
}

// Every scene class: a root with two states and two effects; below it a node with an empty slot,
// a grow step of 2 and a state; leaves with effects; the four containers, one of them shared by
// two holders.
std::vector<Pointer<Object>> BuildScene()
{
    // The inner node has three slots and a grow step of 2, and both numbers are checked after
    // loading.
    Pointer<Node> root = new Node, inner = new Node(3, 2);
    root->SetName("root");
    inner->SetName("inner");
    root->LocalTranslate() = {1, 2, 3};
    root->LocalRotate() = {0.5f, 0.5f, 0.5f, 0.5f};
    inner->LocalScale() = {1, 2, 3};
    inner->LocalScaleRotation() = {0, 0, 1, 0};
    inner->OffsetTranslate() = {0, 0, -1};
    inner->OffsetRotate() = {1, 0, 0, 0};
    inner->OffsetScale() = {2, 2, 2};
    inner->OffsetScaleRotation() = {0, 1, 0, 0};
    inner->SetVisible(false);
    Pointer<AlphaKind> alpha = new AlphaKind;
    Pointer<ZBufferKind> z = new ZBufferKind;
    alpha->SetName("alpha");
    // alpha is set before z, but the list gives z first. The tests below rely on that order.
    root->SetRenderState(alpha.Get());
    root->SetRenderState(z.Get());
    // The same object is in the lists of both nodes, at index 1 in the root and at index 0 here.
    // It must be stored once and come back as one object.
    inner->SetRenderState(alpha.Get());  // shared between two lists
    for (const char* name : {"e1", "e2"}) {
        Pointer<Effect> e = new Effect;
        e->SetName(name);
        root->AttachEffectState(e.Get());
    }
    Pointer<Leaf> a = new Leaf, b = new Leaf;
    a->SetName("a");
    Pointer<Effect> onLeaf = new Effect;
    a->AttachEffectState(onLeaf.Get());
    root->AttachChild(inner.Get());
    inner->AttachChild(a.Get());
    // Setting slot 2 directly leaves a gap, so the node has 3 slots and 2 used ones. A loader that
    // packed the children together would lose the gap.
    inner->SetChild(2, b.Get());  // slot 1 stays empty

    Pointer<SmartVector3fDataContainer> shared = Container<SmartVector3fDataContainer, Vector3>({{1, 2, 3}, {4, 5, 6}});
    Pointer<Thing> h1 = new Thing, h2 = new Thing;
    // Two holders that are roots themselves share one container, so the sharing crosses the border
    // between roots.
    h1->child = shared;
    h2->child = shared;
    // The test finds the loaded objects by this order: the node at 0, the holders at 1 and 2. The
    // last entry is a container without elements, which covers the empty case.
    return {root,
            h1,
            h2,
            Container<SmartVector2fDataContainer, Vector2>({{0.5f, 1.5f}}),
            Container<SmartColorRGBDataContainer, ColorRGB>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}),
            Container<SmartIntDataContainer, std::int32_t>({0, 1, 2, 2, 1, 3}),
            new SmartIntDataContainer};
}

TEST_F(SceneStreamTest, EverySceneClassRoundTripsByteForByte)
{
    const std::vector<std::uint8_t> first = SaveRootsCheckingSizes(BuildScene());
    Stream loaded;
    ASSERT_TRUE(LoadBytes(loaded, first));
    // Covers the stored values of the whole scene. The checks below add what equal bytes do not
    // show, such as parent and owner pointers.
    EXPECT_EQ(SaveBytes(loaded), first);

    // The graph comes back with its links.
    auto* root = As<Node>(loaded.GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    auto* inner = As<Node>(root->GetChild(0).Get());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetParent(), root);
    EXPECT_EQ(inner->GetQuantity(), 3);
    // Counts the filled slots, 0 and 2, not the size of the child array.
    EXPECT_EQ(inner->GetUsed(), 2);
    EXPECT_EQ(inner->GetGrowBy(), 2);
    EXPECT_EQ(inner->GetChild(1), nullptr);
    EXPECT_FALSE(inner->IsVisible());
    EXPECT_EQ(inner->OffsetScale(), Vector3(2, 2, 2));
    ASSERT_EQ(root->GetRenderStates().size(), 2u);
    EXPECT_EQ(root->GetRenderStates()[0]->GetStateType(), RenderState::ZBUFFER);  // list order kept
    EXPECT_EQ(root->GetRenderStates()[1], inner->GetRenderStates()[0]);            // still shared
    EffectState* e1 = root->GetEffectStates();
    ASSERT_TRUE(e1 && e1->GetNext());
    EXPECT_STREQ(e1->GetName(), "e1");
    EXPECT_STREQ(e1->GetNext()->GetName(), "e2");
    // Both effects must name the root as owner, not only the first one, which the root points to
    // directly.
    EXPECT_EQ(e1->GetOwner(), root);
    EXPECT_EQ(e1->GetNext()->GetOwner(), root);
    auto* h1 = As<Thing>(loaded.GetObjectAt(1));
    auto* h2 = As<Thing>(loaded.GetObjectAt(2));
    ASSERT_TRUE(h1 && h2);
    EXPECT_EQ(h1->child, h2->child);
}

TEST_F(SceneStreamTest, EachClassReportsTheBytesItWrites)
{
    Pointer<Node> node = new Node(4, 3);
    node->SetName("n");
    Pointer<Leaf> leaf = new Leaf;
    // The states are passed straight from new, so the leaf's list keeps them alive while the test
    // runs.
    leaf->SetRenderState(new AlphaKind);
    leaf->SetRenderState(new ZBufferKind);
    Pointer<Object> samples[] = {
        node, leaf, new AlphaKind, new Effect, new SmartVector2fDataContainer(2), new SmartVector3fDataContainer(3),
        new SmartColorRGBDataContainer(1), new SmartIntDataContainer(5)};
    for (const Pointer<Object>& sample : samples) {
        SCOPED_TRACE(sample->GetType().GetName());
        Stream stream;
        stream.Insert(sample.Get());
        std::vector<std::uint8_t> bytes;
        // Asked before saving, so the reported size cannot depend on something the save did.
        std::int32_t disk = sample->GetDiskUsed();
        ASSERT_TRUE(stream.SaveToMemory(bytes));
        std::size_t others = 0;  // what the sample references is saved behind it
        // The leaf is the only sample that refers to other objects. Its two states follow it in
        // the stream, so their sizes are added, measured on temporary objects of the same classes.
        if (sample.Get() == leaf.Get()) others = static_cast<std::size_t>(AlphaKind().GetDiskUsed() + ZBufferKind().GetDiskUsed());
        EXPECT_EQ(bytes.size(), 13 + static_cast<std::size_t>(disk) + others);
    }
    // 17 fixed bytes, 7 for WmlNode, 1 for the name and 121 for the Spatial part. Then come 8
    // bytes for the grow step and the child quantity, and 4 for each of the four slots, which are
    // stored even when empty.
    EXPECT_EQ(node->GetDiskUsed(), 17 + 7 + 1 + 121 + 8 + 4 * 4);
}

// A third kind of render state, needed because the leaf in the layout test already has an alpha
// and a z-buffer state. It is used for measuring a size and is not saved or loaded here.
class FogKind : public RenderState {
public:
    inline static constinit const TypeRecord TYPE{"TestFogState", &RenderState::TYPE};
    const TypeRecord& GetType() const override { return TYPE; }
    std::int32_t GetStateType() const override { return FOG; }
};

// The Spatial part byte by byte: three states keep their order and make 121 + 3 x 4 bytes.
TEST_F(SceneStreamTest, SpatialRecordLayout)
{
    Pointer<Leaf> leaf = new Leaf;
    // The 28 components get the values 1 to 28 in the order in which they are expected in the
    // record, so two swapped fields cannot cancel out.
    leaf->LocalRotate() = {1, 2, 3, 4};
    leaf->LocalTranslate() = {5, 6, 7};
    leaf->LocalScale() = {8, 9, 10};
    leaf->LocalScaleRotation() = {11, 12, 13, 14};
    leaf->OffsetRotate() = {15, 16, 17, 18};
    leaf->OffsetTranslate() = {19, 20, 21};
    leaf->OffsetScale() = {22, 23, 24};
    leaf->OffsetScaleRotation() = {25, 26, 27, 28};
    Pointer<Effect> effect = new Effect;
    leaf->AttachEffectState(effect.Get());
    Pointer<AlphaKind> alpha = new AlphaKind;
    Pointer<ZBufferKind> z = new ZBufferKind;
    leaf->SetRenderState(alpha.Get());
    leaf->SetRenderState(z.Get());
    Stream stream;
    stream.Insert(leaf.Get());

    Bytes expected;
    expected.Top().Obj("WmlTestLeaf", 1);
    for (int i = 1; i <= 14; ++i) expected.F32(static_cast<float>(i));
    // The visible flag is a single byte between the local and the offset values, so the floats
    // behind it are not aligned to 4 bytes.
    expected.U8(1);
    for (int i = 15; i <= 28; ++i) expected.F32(static_cast<float>(i));
    // The ids are 1 for the leaf, 2 for the effect, 3 for z and 4 for alpha. The line reads:
    // effect head 2, two states, then ids 3 and 4.
    expected.I32(2).I32(2).I32(3).I32(4);  // effect head; states z, alpha in list order
    // Takes off the 13 bytes before a root, the 17 fixed bytes and the 11 letters of WmlTestLeaf.
    // The 129 bytes left are 28 floats (112), the flag (1), effect head and state count (8) and
    // two ids (8).
    const std::size_t spatialPart = expected.data.size() - 13 - (17 + 11);
    EXPECT_EQ(spatialPart, 121u + 2 * 4);
    // The effect stores its owner, id 1, and then its next effect, where 0 means none.
    expected.Obj("WmlTestEffect", 2).I32(1).I32(0);
    expected.Obj("WmlTestZBufferState", 3);
    expected.Obj("WmlTestAlphaState", 4);
    std::vector<std::uint8_t> saved = SaveBytes(stream);
    ASSERT_EQ(saved.size(), expected.data.size());
    // Comparing byte by byte names the first position that differs. The size check above keeps the
    // index within both buffers.
    for (std::size_t i = 0; i < saved.size(); ++i) ASSERT_EQ(saved[i], expected.data[i]) << "byte " << i;

    // A third state: 133 bytes of its own.
    leaf->SetRenderState(new FogKind);
    // 121 + 3 x 4 = 133. The new state adds just its id here, because its own record is counted
    // separately.
    EXPECT_EQ(leaf->GetDiskUsed() - (17 + 11), 133);
}

// Node records of version 1.00 carry the used count after the grow step; other versions do not.
TEST_F(SceneStreamTest, VersionOneNodesCarryAUsedCount)
{
    auto nodeRecord = [](bool withUsed) {
        Bytes b;
        b.Top().Obj("WmlNode", 1, "old");
        for (int i = 0; i < 14; ++i) b.F32(0);
        b.U8(1);
        for (int i = 0; i < 14; ++i) b.F32(0);
        b.I32(0).I32(0);   // no effects, no states
        b.I32(1);          // grow step
        // With the used count the numbers are 1, 1, 2, 2, 0: grow step, used, quantity and two
        // child ids. A loader that did not expect it would take the used count 1 as the quantity,
        // and the check for 2 slots would fail.
        if (withUsed) b.I32(1);
        b.I32(2).I32(2).I32(0);  // two slots: the leaf, then empty
        b.Obj("WmlTestLeaf", 2);
        for (int i = 0; i < 14; ++i) b.F32(0);
        b.U8(1);
        for (int i = 0; i < 14; ++i) b.F32(0);
        b.I32(0).I32(0);
        return b;
    };
    const auto path = test_support::UniqueTempPath("vesk_node_version.scene");
    for (auto [header, withUsed] : {std::pair{"Ravov3O Version 1.00", true}, std::pair{"Ravov3O Version 1.06", false}}) {
        SCOPED_TRACE(header);
        Bytes file;
        // The header text is 20 characters long and is followed by a zero byte. The records start
        // right behind it.
        file.Raw(header, 20).U8(0);
        Bytes record = nodeRecord(withUsed);
        file.Raw(record.data.data(), record.data.size());
        // The file stream is a temporary, so the file is written out and closed at the end of this
        // statement, before it is loaded.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data.data()), file.Size());
        Stream stream;
        ASSERT_TRUE(stream.LoadFromFile(path));
        auto* node = As<Node>(stream.GetObjectAt(0));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetQuantity(), 2);
        // The newer record stores no used count, so the loader has to get it from the children.
        // One of the two slots is filled.
        EXPECT_EQ(node->GetUsed(), 1);
        EXPECT_NE(node->GetChild(0), nullptr);
    }
    std::filesystem::remove(path);
}

// A spatial record with the given effect head, state ids and (for a node) child ids.
Bytes SpatialRecord(const char* type, std::int32_t id, std::int32_t effect, std::vector<std::int32_t> states,
                    const char* name = "")
{
    Bytes b;
    b.Obj(type, id, name);
    for (int i = 0; i < 14; ++i) b.F32(0);
    b.U8(1);
    for (int i = 0; i < 14; ++i) b.F32(0);
    // The state count and the ids come last, so with an empty list the record ends in a four-byte
    // zero. The damaged state counts below replace just those bytes.
    b.I32(effect).I32(static_cast<std::int32_t>(states.size()));
    for (std::int32_t s : states) b.I32(s);
    return b;
}
Bytes& Append(Bytes& to, const Bytes& from)
{
    // Changes the first buffer and returns it, so calls can be nested to add several records in a
    // row.
    return to.Raw(from.data.data(), from.data.size());
}
Bytes NodeRecord(std::int32_t id, std::vector<std::int32_t> children, const char* name = "", std::int32_t effect = 0)
{
    Bytes b = SpatialRecord("WmlNode", id, effect, {}, name);
    // A node is a spatial record followed by the grow step, the number of slots and one id for
    // each slot, where 0 stands for an empty one.
    b.I32(1).I32(static_cast<std::int32_t>(children.size()));
    for (std::int32_t c : children) b.I32(c);
    return b;
}

TEST_F(SceneStreamTest, DamagedSceneRecords)
{
    // Puts the marker of a root in front of a record. Records appended without it are reached only
    // through the ids that name them. The return type is deduced as a value, so the local buffer
    // is copied out.
    auto top = [](Bytes b) {
        Bytes t;
        t.Top();
        return Append(t, b);
    };
    auto leaf = [](std::int32_t id, const char* name = "") { return SpatialRecord("WmlTestLeaf", id, 0, {}, name); };
    auto firstNode = [](Stream& s) { return As<Node>(s.GetObjectAt(0)); };
    struct Case {
        const char* name;
        Bytes bytes;
        bool loads;
        std::function<void(Stream&)> check;
    };
    Bytes negativeQuantity = top(SpatialRecord("WmlNode", 1, 0, {}));
    negativeQuantity.I32(1).I32(-3);
    Bytes hugeQuantity = top(SpatialRecord("WmlNode", 1, 0, {}));
    hugeQuantity.I32(1).I32(0x7fffffff).I32(0);
    Bytes hugeStates = top(SpatialRecord("WmlTestLeaf", 1, 0, {}));
    // Cuts off the zero state count at the end, so that a false one can take its place.
    hugeStates.data.resize(hugeStates.data.size() - 4);
    // Four bytes for each of 0x40000000 ids make 2 to the power of 32, which becomes 0 in 32 bits.
    // A size check that multiplied in 32 bits would let this count through.
    hugeStates.I32(0x40000000).I32(1);
    Bytes negativeStates = top(SpatialRecord("WmlTestLeaf", 1, 0, {}));
    negativeStates.data.resize(negativeStates.data.size() - 4);
    // A negative state count must fail the load, whereas the negative child quantity above is read
    // as zero slots.
    negativeStates.I32(-1);
    Bytes shared = top(NodeRecord(1, {3}, "A"));
    // Both nodes are roots and name leaf 3 as their child, but a child can have only one parent.
    Append(Append(shared, top(NodeRecord(2, {3}, "B"))), leaf(3));
    Bytes cycle = top(NodeRecord(1, {2}, "A"));
    // A holds B and B names A again. If both links were kept, the two nodes would hold each other
    // and never be released.
    Append(cycle, NodeRecord(2, {1}, "B"));
    Bytes foreignOwner = top(SpatialRecord("WmlTestLeaf", 1, 0, {}, "L"));
    // The effect gives the leaf, id 1, as its owner, while the effect head of the leaf is 0. The
    // claim of the effect alone must not attach it.
    foreignOwner.Obj("WmlTestEffect", 2).I32(1).I32(0);  // names L, which does not list it
    Bytes wrongKinds = top(NodeRecord(1, {2}, "N", 2));     // effect head and child both name the state
    wrongKinds.Obj("WmlTestAlphaState", 2);
    // Of the three ids, 2 is a node, 3 a real state and 99 belongs to no record. Only the state
    // may remain in the list.
    Bytes stateIdNamingANode = top(SpatialRecord("WmlTestLeaf", 1, 0, {2, 3, 99}));
    Append(stateIdNamingANode, NodeRecord(2, {})).Obj("WmlTestAlphaState", 3);
    Bytes effectOwnedBySelf = top(SpatialRecord("WmlTestLeaf", 1, 2, {}, "L"));
    // The owner is right, id 1, but the next effect is 2, the effect itself. Following such a link
    // would never reach the end of the list.
    effectOwnedBySelf.Obj("WmlTestEffect", 2).I32(1).I32(2);  // its own next

    const Case cases[] = {
        {"negative child quantity reads as none", negativeQuantity, true,
         [=](Stream& s) { EXPECT_EQ(firstNode(s)->GetQuantity(), 0); }},
        {"child quantity past the data", hugeQuantity, false, nullptr},
        {"state count past the data", hugeStates, false, nullptr},
        {"negative state count", negativeStates, false, nullptr},
        {"a child named by two nodes stays with the first", shared, true,
         [=](Stream& s) {
             auto* a = firstNode(s);
             // B is still loaded as a root of its own. It loses only the child, and its used count
             // must drop to 0 with it.
             auto* b = As<Node>(s.GetObjectAt(1));
             ASSERT_TRUE(a && b);
             EXPECT_NE(a->GetChild(0), nullptr);
             EXPECT_EQ(b->GetChild(0), nullptr);
             EXPECT_EQ(b->GetUsed(), 0);
         }},
        {"a cycle of children loses its closing link", cycle, true,
         [=](Stream& s) {
             auto* a = firstNode(s);
             auto* b = As<Node>(a->GetChild(0).Get());
             ASSERT_NE(b, nullptr);
             EXPECT_EQ(b->GetChild(0), nullptr);
         }},
        {"an effect naming an owner that does not hold it", foreignOwner, true,
         [=](Stream& s) {
             // Only the leaf is a root. The effect that nobody holds has to be freed, which the
             // live count after each case confirms.
             ASSERT_EQ(s.GetObjectCount(), 1);
             EXPECT_EQ(As<Spatial>(s.GetObjectAt(0))->GetEffectStates(), nullptr);
         }},
        {"effect head and child naming a render state", wrongKinds, true,
         [=](Stream& s) {
             EXPECT_EQ(firstNode(s)->GetEffectStates(), nullptr);
             EXPECT_EQ(firstNode(s)->GetChild(0), nullptr);
         }},
        {"state ids naming a node or nothing are dropped", stateIdNamingANode, true,
         [=](Stream& s) {
             auto* l = As<Spatial>(s.GetObjectAt(0));
             ASSERT_EQ(l->GetRenderStates().size(), 1u);
             EXPECT_EQ(l->GetRenderStates()[0]->GetStateType(), RenderState::ALPHA);
             // Saving again shows that the dropped ids left nothing in the object that would
             // disturb a later save.
             std::vector<std::uint8_t> again;
             EXPECT_TRUE(s.SaveToMemory(again));
         }},
        {"an effect that is its own next", effectOwnedBySelf, true,
         [=](Stream& s) {
             EffectState* e = As<Spatial>(s.GetObjectAt(0))->GetEffectStates();
             ASSERT_NE(e, nullptr);
             // The effect itself is kept, with its owner, and only the link to itself is cut.
             EXPECT_EQ(e->GetNext(), nullptr);
             EXPECT_EQ(e->GetOwner(), s.GetObjectAt(0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Stream stream;
            EXPECT_EQ(LoadBytes(stream, c.bytes.data), c.loads);
            // The cases that must fail have no check function, and calling an empty std::function
            // would throw.
            if (stream.GetObjectCount() && c.check) c.check(stream);
        }
        // Stands outside the inner block, so the stream and all that it loaded are gone by now.
        // Checking after each case shows which record leaked.
        EXPECT_EQ(Object::GetLiveCount(), m_live);
    }
}

TEST_F(SceneStreamTest, TruncatedScenesFailCleanly)
{
    std::vector<std::uint8_t> bytes;
    {
        std::vector<Pointer<Object>> roots = BuildScene();
        Stream stream;
        // Only the node tree is saved, so the file has a single root. The holders and containers
        // are left out.
        stream.Insert(roots[0].Get());
        bytes = SaveBytes(stream);
    }
    // Every record is cut somewhere: the load fails and leaves nothing behind.
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        {
            Stream stream;
            bool loaded = stream.LoadFromMemory(0, static_cast<std::int32_t>(cut), bytes.data());
            // An empty stream is demanded only when the load reports failure. The live count below
            // is compared for every cut, whatever the result.
            if (!loaded) {
                EXPECT_EQ(stream.GetObjectCount(), 0) << cut;
            }
        }
        // Ends the test at the first cut that leaks, because all later comparisons would be off by
        // the same objects.
        ASSERT_EQ(Object::GetLiveCount(), m_live) << cut;
    }
}

}  // namespace
}  // namespace Vesk
