/*
 * Checks a controller that turns an object by a track of quaternion keys. Turning attaches such a
 * controller to a Turnable, which offers its rotation as a parameter. InitDudaState then moves the
 * raw keys onto the time grid of the context, and Update writes the rotation at a given time into
 * the host. The last test saves the raw keys through a stream before the build, because the build
 * uses them up, and the built track through a document chunk.
 */
#include "binding/BindingFactories.h"
#include "binding/QuaternionDudaController.h"
#include "engine/core/Stream.h"
#include "tests/binding/BindingFixtures.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

// The number 1026 ties the two sides together: the controller finds the rotation to write by the
// same id that Turning sets.
class Turnable : public Object {
public:
    Turnable() { AddParam(1026, &rotation); }
    Quaternion rotation;
};

// Element 3 of the raw rotation comes out as z in the built track.
QuatRawKey RawAt(float time, float z, std::int32_t spins = 0)
{
    QuatRawKey k;
    k.time = time;
    k.rotation[3] = z;
    k.spins = spins;
    return k;
}

Pointer<QuaternionDudaController> Turning(Turnable& host, std::vector<QuatRawKey> keys, std::int32_t type = 1)
{
    Pointer<QuaternionDudaController> c = new QuaternionDudaController;
    c->SetFlag(1);
    c->SetParamId(1026);
    c->SetKeyType(type);
    c->SetRawKeys(std::make_unique<QuaternionDudaController::RawKeys>(std::move(keys)));
    host.AttachController(c.Get());
    return c;
}

// In both raw keys z equals the time in seconds, so every built key can be checked by its tick.
// The first lies at 0.3 seconds, or tick 614.4, and gives keys at 512 and 640. The second lies
// exactly on tick 2048 and stays a single key.
TEST(QuaternionDudaController, RawKeysLandOnTheGridWithExtendedValues)
{
    Fixture::ContextInForce scope(120.0, 4, 1);  // step 128
    Pointer<Turnable> host = new Turnable;
    Pointer<QuaternionDudaController> c = Turning(*host, {RawAt(0.3f, 0.3f), RawAt(1.0f, 1.0f, 3)});
    ASSERT_EQ(c->InitDudaState(&scope.context), 0);
    EXPECT_EQ(c->GetRawKeys(), nullptr);
    const QuatKeyTrack* track = c->GetDudaParam();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->GetInterpolation(), 2);
    ASSERT_EQ(track->GetKeyCount(), 3);
    const std::int32_t ticks[] = {512, 640, 2048};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(track->GetKey(i)->time, ticks[i]);
    // 512 lies before the first raw key (614.4): the first segment extended backwards, unnormalised.
    EXPECT_NEAR(track->GetKey(0)->value.z, 0.25f, 1e-4f);
    EXPECT_EQ(track->GetKey(0)->spins, 0);
    EXPECT_EQ(track->GetKey(2)->spins, 3);
    c->Update(1.0f);
    EXPECT_EQ(host->rotation, track->GetKey(2)->value);
}

// Type 0 has an interpolation of its own here, 8, while the unknown type 9 is treated like type 1.
// Slot 0 is the mode before the keys and slot 1 the mode after them, where an invalid number
// leaves the default 1.
TEST(QuaternionDudaController, KeyTypesChooseTheInterpolation)
{
    Fixture::ContextInForce scope;
    Pointer<Turnable> host = new Turnable;
    for (auto [type, interpolation] : {std::pair{0, 8}, {1, 2}, {2, 4}, {3, 4}, {9, 2}}) {
        Pointer<QuaternionDudaController> c = Turning(*host, {RawAt(0.5f, 0.0f)}, type);
        c->SetOrt(0, 3);
        c->SetOrt(1, 9);
        ASSERT_EQ(c->InitDudaState(&scope.context), 0);
        EXPECT_EQ(c->GetDudaParam()->GetInterpolation(), interpolation) << type;
        EXPECT_EQ(c->GetDudaParam()->GetBeforeMode(), 3);
        EXPECT_EQ(c->GetDudaParam()->GetAfterMode(), 1);  // 9 is no mode
    }
}

// A missing context is reported as 1 and keeps the raw keys. An empty list gives 0 without a
// track, and Update then leaves the host's rotation at its initial value.
TEST(QuaternionDudaController, WithoutContextOrKeysNothingIsBuilt)
{
    Pointer<Turnable> host = new Turnable;
    Pointer<QuaternionDudaController> c = Turning(*host, {RawAt(0.0f, 1.0f)});
    EXPECT_EQ(c->InitDudaState(nullptr), 1);
    EXPECT_NE(c->GetRawKeys(), nullptr);
    Fixture::ContextInForce scope;
    Pointer<QuaternionDudaController> empty = Turning(*host, {});
    EXPECT_EQ(empty->InitDudaState(&scope.context), 0);
    EXPECT_EQ(empty->GetDudaParam(), nullptr);
    empty->Update(1.0f);
    EXPECT_EQ(host->rotation, Quaternion());
}

TEST(QuaternionDudaController, StreamRecordAndDocumentState)
{
    RegisterBindingFactories();
    Fixture::ContextInForce scope;
    Pointer<QuaternionDudaController> c = new QuaternionDudaController;
    c->SetFlag(1);
    c->SetKeyType(2);
    c->SetRawKeys(std::make_unique<QuaternionDudaController::RawKeys>(
        QuaternionDudaController::RawKeys{RawAt(0.0f, 0.0f), RawAt(1.0f, 1.0f)}));
    // The stream has to be written before InitDudaState below, which would free the two raw keys
    // that the record is meant to carry.
    Stream out;
    out.Insert(c.Get());
    const std::int32_t disk = out.GetDiskUsed();
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(out.SaveToMemory(bytes));
    // The saved stream is 13 bytes longer than the size it reports for its contents.
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(13 + disk));
    // The controller adds 5 bytes and 44 for each raw key to the base size, so two keys make 93
    // bytes more.
    EXPECT_EQ(c->GetDiskUsed(), c->DudaController::GetDiskUsed() + 5 + 2 * 44);
    Stream in;
    ASSERT_TRUE(in.LoadFromMemory(0, static_cast<std::int32_t>(bytes.size()), bytes.data()));
    auto* loaded = As<QuaternionDudaController>(in.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetRawKeys()->size(), 2u);

    ASSERT_EQ(c->InitDudaState(&scope.context), 0);
    Fixture::RoundTrip([&](ChunkWriterC& w) { return static_cast<std::uint32_t>(c->SaveDudaState(w)); },
                       [&](ChunkReaderC& r) { return static_cast<std::uint32_t>(loaded->LoadDudaState(r)); });
    ASSERT_NE(loaded->GetDudaParam(), nullptr);
    EXPECT_EQ(loaded->GetDudaParam()->GetInterpolation(), 4);
    // The ticks cover both keys, two points between them and one past the end. Exact equality is
    // expected, since no resampling happens on loading.
    for (std::int32_t tick : {0, 500, 1024, 2048, 3000}) EXPECT_EQ(loaded->GetDudaParam()->Evaluate(tick), c->GetDudaParam()->Evaluate(tick));
    EXPECT_EQ(*loaded->DumpFields(true)->GetString(2), "duda key count = 2");
}

}  // namespace
}  // namespace Vesk
