// What every effect kind shares: its stream record (written, sized and read back), its kind, its
// factory entries and the shape of its field dump.

#include "engine/core/FactoryMap.h"
#include "engine/core/StringTree.h"
#include "engine/effects/EffectBillboard.h"
#include "engine/effects/EffectBillboardWithTrail.h"
#include "engine/effects/EffectMetaballs.h"
#include "engine/effects/EffectRecord.h"
#include "engine/effects/EffectSpikes.h"
#include "engine/effects/EffectStream.h"
#include "engine/effects/EffectTCBCurveField.h"
#include "engine/effects/EffectTCBCurveMorph.h"
#include "engine/effects/EffectTexDisplacement.h"
#include "engine/geometry/TriMesh.h"
#include "tests/engine/core/StreamChecks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vesk {
namespace {

// The expected figures for each effect type. Only the specializations are defined, so a type that
// is tested without one fails to compile. The record is the number of bytes a class adds after its
// EffectState part, and dumpLines counts the strings in the top node of its dump, the name line
// included.
template <class T>
struct Kind;
template <>
struct Kind<EffectBillboard> {
    static constexpr std::int32_t kind = EffectState::BILLBOARD, record = 12, dumpLines = 4;
};
template <>
struct Kind<EffectStream> {
    static constexpr std::int32_t kind = EffectState::STREAM, record = 68, dumpLines = 11;
};
template <>
struct Kind<EffectSpikes> {
    static constexpr std::int32_t kind = EffectState::SPIKES, record = 35, dumpLines = 10;
};

// A dumpLines of 1 means that the top node holds the name line alone, so none of the 273 record
// bytes has a line there.
template <>
struct Kind<EffectMetaballs> {
    static constexpr std::int32_t kind = EffectState::METABALLS, record = 273, dumpLines = 1;
};
template <>
struct Kind<EffectTexDisplacement> {
    static constexpr std::int32_t kind = EffectState::TEX_DISPLACEMENT, record = 53, dumpLines = 1;
};

template <>
struct Kind<EffectBillboardWithTrail> {
    static constexpr std::int32_t kind = EffectState::BILLBOARD_WITH_TRAIL, record = 56, dumpLines = 1;
};
template <>
struct Kind<EffectTCBCurveField> {
    static constexpr std::int32_t kind = EffectState::TCB_CURVE_FIELD, record = 56, dumpLines = 1;
};
// Four bytes longer than the record of the curve field, which is the size of morphPosition.
template <>
struct Kind<EffectTCBCurveMorph> {
    static constexpr std::int32_t kind = EffectState::TCB_CURVE_MORPH, record = 60, dumpLines = 1;
};

// Every streamed member set to a value of its own.
template <class T>
void Scribble(T& effect)
{
    int i = 0;
    // The counter is captured by reference, so it runs on from one field to the next.
    T::VisitRecord(effect, [&i](auto& field) {
        using F = std::remove_reference_t<decltype(field)>;
        ++i;
        // A colour or vector at i = 2 becomes (0.5, 1, 1.5). Array elements each use up a number,
        // and a byte gets i % 2. Other types get i * 3 plus a fraction: at i = 3 a float is 9.333,
        // while an integer is 9 because 1 / 3 is 0 in integer division.
        if constexpr (std::is_same_v<F, ColorRGB> || std::is_same_v<F, Vector3>) field = {0.25f * i, 0.5f * i, 0.75f * i};
        else if constexpr (std::is_array_v<F>) for (auto& v : field) v = static_cast<std::remove_reference_t<decltype(v)>>(i++);
        else if constexpr (std::is_same_v<F, std::uint8_t>) field = static_cast<std::uint8_t>(i % 2);
        else field = static_cast<F>(i) * F(3) + F(1) / F(2 + (i % 2));
    });
}

// The bytes the stream should hold for the effect's own part. Fields are appended one at a time in
// visiting order, so padding between members is left out.
template <class T>
std::vector<std::uint8_t> RecordBytes(const T& effect)
{
    std::vector<std::uint8_t> bytes;
    T::VisitRecord(effect, [&bytes](const auto& field) {
        // The field's memory is taken as it is, so the comparison with the stream holds only where
        // values are stored in memory the way they are streamed.
        const auto* p = reinterpret_cast<const std::uint8_t*>(&field);
        bytes.insert(bytes.end(), p, p + sizeof field);
    });
    return bytes;
}

// Empty, but typed tests need a class template to be instantiated for each type.
template <class T>
class EffectRecordsTest : public ::testing::Test {};
using Kinds = ::testing::Types<EffectBillboard, EffectStream, EffectSpikes, EffectMetaballs, EffectTexDisplacement,
                               EffectBillboardWithTrail, EffectTCBCurveField, EffectTCBCurveMorph>;
// Each typed test below runs once for every type in the list. A new effect kind needs an entry
// there and a Kind specialization.
TYPED_TEST_SUITE(EffectRecordsTest, Kinds);

TYPED_TEST(EffectRecordsTest, RecordRoundTripsAndIsAsLongAsItsDiskSize)
{
    Pointer<TriMesh> mesh = new TriMesh;
    Pointer<TypeParam> effect = new TypeParam;
    effect->SetName("fx");
    // Done before saving, because a loaded effect starts from the defaults: a field missing from
    // the stream would otherwise compare equal.
    Scribble(*effect);
    mesh->AttachEffectState(effect.Get());
    // The 8 bytes are the links in the EffectState part. For a billboard the total is 8 + 12 = 20
    // bytes beyond the Object part.
    EXPECT_EQ(effect->GetDiskUsed(), effect->Object::GetDiskUsed() + 8 + Kind<TypeParam>::record);
    // The qualified call bypasses the override and gives the size of the base part alone, which is
    // what has to be skipped to reach the effect's own bytes.
    const std::vector<std::uint8_t> own = Fixture::BytesAfterObjectRecord(*effect, effect->EffectState::GetDiskUsed());
    EXPECT_EQ(own, RecordBytes(*effect));

    Stream loaded;
    ASSERT_TRUE(Fixture::LoadBytes(loaded, Fixture::SaveRootsCheckingSizes({mesh})));
    auto* back = As<TypeParam>(As<TriMesh>(loaded.GetObjectAt(0))->GetEffectStates());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(RecordBytes(*back), RecordBytes(*effect));
    // The owner link must lead to the newly loaded mesh, not to the one that was saved.
    EXPECT_EQ(back->GetOwner(), loaded.GetObjectAt(0));
}

TYPED_TEST(EffectRecordsTest, KindFactoriesAndDump)
{
    Pointer<TypeParam> effect = new TypeParam;
    effect->SetName("fx");
    EXPECT_EQ(effect->GetEffectKind(), Kind<TypeParam>::kind);
    EXPECT_TRUE(effect->OnExposeParams());
    // The registered type name serves twice: as the key for the factory and as the start of the
    // dump's first line.
    const std::string name = TypeParam::TYPE.GetName();
    const FactoryEntry* entry = FindFactory(name.c_str());
    ASSERT_TRUE(entry && entry->load && entry->create);
    Pointer<Object> made = entry->create();
    EXPECT_NE(As<TypeParam>(made.Get()), nullptr);

    std::unique_ptr<StringTree> tree = effect->DumpFields(false)->Expand();
    // Asserted rather than expected, because the next line reads string 0.
    ASSERT_EQ(tree->GetStringCount(), Kind<TypeParam>::dumpLines);
    EXPECT_EQ(*tree->GetString(0), name + " <fx>");
    ASSERT_EQ(tree->GetChildCount(), 1);
    EXPECT_EQ(*tree->GetChild(0)->GetString(0), "WmlEffectState <fx>");
}

}  // namespace
}  // namespace Vesk

namespace Vesk {
namespace {

// The ids reach the members the controllers are meant to drive: first, last and a few between.
TEST(EffectParamsTest, IdsReachTheirMembers)
{
    Pointer<EffectStream> stream = new EffectStream;
    Pointer<EffectSpikes> spikes = new EffectSpikes;
    Pointer<EffectMetaballs> balls = new EffectMetaballs;
    Pointer<EffectTexDisplacement> relief = new EffectTexDisplacement;
    Pointer<EffectBillboardWithTrail> trail = new EffectBillboardWithTrail;
    Pointer<EffectTCBCurveMorph> morph = new EffectTCBCurveMorph;
    const struct {
        const char* name;
        // Filled while the table is being built. Address and size are both compared, so an id that
        // reaches the right place with the wrong width fails too.
        ParamSlot slot;
        // Points into one of the effects above, which therefore have to live until the loop is
        // done. The void type lets floats, bytes and colours share one table.
        const void* member;
        std::uint32_t size;
    } cases[] = {
        {"stream flares", stream->FindParam(10240), &stream->flares, 4},
        {"stream colour", stream->FindParam(10253), &stream->color, 12},
        {"stream alpha", stream->FindParam(10254), &stream->alpha, 4},
        {"spikes B flip y", spikes->FindParam(10247), &spikes->quads[1].flipY, 1},
        {"spikes smooth normals", spikes->FindParam(10253), &spikes->smoothNormals, 1},
        {"metaballs show grid points", balls->FindParam(10246), &balls->showGridPoints, 1},
        {"metaballs resolution z", balls->FindParam(10249), &balls->resolution[2], 4},
        {"metaballs ball 0 enabled", balls->FindParam(10253), &balls->balls[0].enabled, 4},
        {"metaballs ball 7 centre z", balls->FindParam(10308), &balls->balls[7].centre.z, 4},
        {"displacement key colour", relief->FindParam(10248), &relief->keyColor, 12},
        {"displacement face mode", relief->FindParam(10249), &relief->faceMode, 4},
        {"trail colour", trail->FindParam(10244), &trail->trailColor, 12},
        {"trail amplitude", trail->FindParam(10251), &trail->amplitude, 4},
        {"curves seed", morph->FindParam(10249), &morph->Curves().params.seed, 4},
        {"curves line width", morph->FindParam(10253), &morph->Curves().params.lineWidth, 4},
        {"morph position", morph->FindParam(10254), &morph->morphPosition, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.slot.address, c.member);
        EXPECT_EQ(c.slot.size, c.size);
    }
    // The ids directly after the last ones in the table, 10308 and 10254, must find nothing.
    EXPECT_EQ(balls->FindParam(10309).address, nullptr);
    EXPECT_EQ(morph->FindParam(10255).address, nullptr);
}

}  // namespace
}  // namespace Vesk
