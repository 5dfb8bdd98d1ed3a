// What every effect kind shares: its stream record (written, sized and read back), its kind, its
// factory entries and the shape of its field dump.

#include "engine/core/FactoryMap.h"
#include "engine/core/StringTree.h"
#include "engine/effects/EffectBillboard.h"
#include "engine/effects/EffectMetaballs.h"
#include "engine/effects/EffectRecord.h"
#include "engine/effects/EffectSpikes.h"
#include "engine/effects/EffectStream.h"
#include "engine/effects/EffectTexDisplacement.h"
#include "engine/geometry/TriMesh.h"
#include "tests/engine/core/StreamChecks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vesk {
namespace {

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

template <>
struct Kind<EffectMetaballs> {
    static constexpr std::int32_t kind = EffectState::METABALLS, record = 273, dumpLines = 1;
};
template <>
struct Kind<EffectTexDisplacement> {
    static constexpr std::int32_t kind = EffectState::TEX_DISPLACEMENT, record = 53, dumpLines = 1;
};

// Every streamed member set to a value of its own.
template <class T>
void Scribble(T& effect)
{
    int i = 0;
    T::VisitRecord(effect, [&i](auto& field) {
        using F = std::remove_reference_t<decltype(field)>;
        ++i;
        if constexpr (std::is_same_v<F, ColorRGB> || std::is_same_v<F, Vector3>) field = {0.25f * i, 0.5f * i, 0.75f * i};
        else if constexpr (std::is_array_v<F>) for (auto& v : field) v = static_cast<std::remove_reference_t<decltype(v)>>(i++);
        else if constexpr (std::is_same_v<F, std::uint8_t>) field = static_cast<std::uint8_t>(i % 2);
        else field = static_cast<F>(i) * F(3) + F(1) / F(2 + (i % 2));
    });
}

template <class T>
std::vector<std::uint8_t> RecordBytes(const T& effect)
{
    std::vector<std::uint8_t> bytes;
    T::VisitRecord(effect, [&bytes](const auto& field) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&field);
        bytes.insert(bytes.end(), p, p + sizeof field);
    });
    return bytes;
}

template <class T>
class EffectRecordsTest : public ::testing::Test {};
using Kinds = ::testing::Types<EffectBillboard, EffectStream, EffectSpikes, EffectMetaballs, EffectTexDisplacement>;
TYPED_TEST_SUITE(EffectRecordsTest, Kinds);

TYPED_TEST(EffectRecordsTest, RecordRoundTripsAndIsAsLongAsItsDiskSize)
{
    Pointer<TriMesh> mesh = new TriMesh;
    Pointer<TypeParam> effect = new TypeParam;
    effect->SetName("fx");
    Scribble(*effect);
    mesh->AttachEffectState(effect.Get());
    EXPECT_EQ(effect->GetDiskUsed(), effect->Object::GetDiskUsed() + 8 + Kind<TypeParam>::record);
    const std::vector<std::uint8_t> own = Fixture::BytesAfterObjectRecord(*effect, effect->EffectState::GetDiskUsed());
    EXPECT_EQ(own, RecordBytes(*effect));

    Stream loaded;
    ASSERT_TRUE(Fixture::LoadBytes(loaded, Fixture::SaveRootsCheckingSizes({mesh})));
    auto* back = As<TypeParam>(As<TriMesh>(loaded.GetObjectAt(0))->GetEffectStates());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(RecordBytes(*back), RecordBytes(*effect));
    EXPECT_EQ(back->GetOwner(), loaded.GetObjectAt(0));
}

TYPED_TEST(EffectRecordsTest, KindFactoriesAndDump)
{
    Pointer<TypeParam> effect = new TypeParam;
    effect->SetName("fx");
    EXPECT_EQ(effect->GetEffectKind(), Kind<TypeParam>::kind);
    EXPECT_TRUE(effect->OnExposeParams());
    const std::string name = TypeParam::TYPE.GetName();
    const FactoryEntry* entry = FindFactory(name.c_str());
    ASSERT_TRUE(entry && entry->load && entry->create);
    Pointer<Object> made = entry->create();
    EXPECT_NE(As<TypeParam>(made.Get()), nullptr);

    std::unique_ptr<StringTree> tree = effect->DumpFields(false)->Expand();
    ASSERT_EQ(tree->GetStringCount(), Kind<TypeParam>::dumpLines);
    EXPECT_EQ(*tree->GetString(0), name + " <fx>");
    ASSERT_EQ(tree->GetChildCount(), 1);
    EXPECT_EQ(*tree->GetChild(0)->GetString(0), "WmlEffectState <fx>");
}

}  // namespace
}  // namespace Vesk
