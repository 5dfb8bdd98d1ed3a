/*
 * Checks how controllers that drive a member of an object turn raw keys into an engine parameter
 * and write the parameter's value back. Driving makes a switched-on controller, hands it its keys
 * and attaches it to a Members host. InitDudaState then builds the parameter, and Update takes a
 * time in seconds and carries the value at that time into the host. The build needs a context and
 * the controller's flag, so both are set up before it. Other tests follow the built state into a
 * registry, a document chunk and a field dump, and the raw state into stream records.
 */
#include "binding/BindingFactories.h"
#include "binding/ControllerRegistry.h"
#include "binding/FloatDudaController.h"
#include "binding/IntDudaController.h"
#include "binding/VectorDudaControllers.h"
#include "engine/core/Stream.h"
#include "tests/binding/BindingFixtures.h"
#include "tests/engine/core/StreamChecks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vesk {
namespace {

using Fixture::ContextInForce;
using Fixture::Members;

// Nothing is built here, so a test can still change the kind, the out-of-range modes or the key
// type before it calls InitDudaState. The key type comes from the controller class, which lets
// callers pass a plain brace list. The controller takes over the key vector through the
// unique_ptr. An empty list is still a list, not a null pointer.
template <class C>
Pointer<C> Driving(Members& host, std::int32_t id, std::vector<typename C::RawKeys::value_type> keys, std::int32_t type = 1)
{
    Pointer<C> c = new C;
    c->SetFlag(1);
    c->SetParamId(id);
    c->SetKeyType(type);
    c->SetRawKeys(std::make_unique<typename C::RawKeys>(std::move(keys)));
    host.AttachController(c.Get());
    return c;
}

FloatRawKey FloatKey(float value, float time)
{
    FloatRawKey k;
    k.value = value;
    k.time = time;
    return k;
}

IntRawKey IntKey(std::int32_t value, float time)
{
    IntRawKey k;
    k.value = value;
    k.time = time;
    return k;
}

// The raw key holds pi, the built track holds 180, and Update turns that back into radians for the
// host. The test looks at both ends of the conversion, then at a controller without keys, whose
// parameter takes its value from the host.
TEST(FloatDudaController, AnglesAreDegreesInTheDocumentAndRadiansInTheEngine)
{
    ContextInForce scope;
    Pointer<Members> host = new Members;
    host->f = 0.5f;
    const float pi = static_cast<float>(4.0 * std::atan(1.0));
    Pointer<FloatDudaController> c = Driving<FloatDudaController>(*host, Members::FLOAT, {FloatKey(pi, 0.0f)});
    ASSERT_EQ(c->InitDudaState(&scope.context), 0);
    EXPECT_EQ(c->GetRawKeys(), nullptr);  // built, so freed
    const FloatParamC* param = c->GetDudaParam();
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->get_track()->get_key(0)->get_value()[0], 180.0f);
    EXPECT_EQ(host->f, 0.5f);  // seeding leaves the member alone
    param->get_track()->get_key(0);
    // The controller's parameter is replaced by a constant one and then cleared. The pointer taken
    // above belongs to the earlier parameter, so nothing reads it after this point.
    FloatParamC* constant = FloatParamC::create_new(nullptr, "c", 0, 0, 1, true, 0, 0, 0.01f);
    c->SetDudaParam(constant);
    c->SetDudaParam(nullptr);
    EXPECT_EQ(FloatDudaController::DEGREES_PER_RADIAN, 57.2957763671875f);
    EXPECT_EQ(FloatDudaController::RADIANS_PER_DEGREE, 0.01745329424738884f);

    // A second controller is needed because the first has given up both its raw keys and its
    // parameter.
    Pointer<FloatDudaController> angle = Driving<FloatDudaController>(*host, Members::FLOAT, {FloatKey(pi, 0.0f)});
    angle->InitDudaState(&scope.context);
    angle->Update(0.0f);
    // The trip through degrees is not exact: 180 times 0.01745329424738884 rounds to the float
    // just above the pi that went in. The expected value is therefore that neighbour and not the
    // constant pi.
    EXPECT_EQ(host->f, 3.1415929794311523f);

    // With no keys the build reads the member instead: 0.5 times 57.2957763671875 gives
    // 28.64788818359375 degrees. The member is set again first because the update above overwrote
    // it.
    host->f = 0.5f;
    Pointer<FloatDudaController> empty = Driving<FloatDudaController>(*host, Members::FLOAT, {});
    ASSERT_EQ(empty->InitDudaState(&scope.context), 0);
    float seeded = 0;
    empty->GetDudaParam()->get_val(0, seeded);
    EXPECT_EQ(seeded, 28.64788818359375f);
    EXPECT_EQ(empty->GetDudaParam()->get_track(), nullptr);  // no keys: the constant only
}

TEST(FloatDudaController, StyleFollowsTheValueKindAndOtherTypesPassValuesAsStored)
{
    ContextInForce scope;
    Pointer<Members> host = new Members;
    // Kinds 1 and 2 give style 0x41, kinds 0 and 3 give style 1. Each pair gets a fresh
    // controller, since the kind has to be set before the build that derives the style from it.
    for (auto [kind, style] : {std::pair{0, 1}, {1, 0x41}, {2, 0x41}, {3, 1}}) {
        Pointer<FloatDudaController> c = Driving<FloatDudaController>(*host, Members::FLOAT, {FloatKey(2.0f, 0.0f)}, 2);
        c->SetValueKind(kind);
        ASSERT_EQ(c->InitDudaState(&scope.context), 0);
        EXPECT_EQ(c->GetDudaParam()->get_style(), style) << kind;
        c->Update(0.0f);
        EXPECT_EQ(host->f, 2.0f);
    }
}

// Whatever is not zero counts as true. The host's 2 becomes 1 while the parameter is seeded, and
// the key's -3 also arrives as 1. The member is put back to 0 before Update, so that the final 1
// can only come from the track.
TEST(IntDudaController, BooleanKindKeepsTheByteAtZeroOrOne)
{
    ContextInForce scope;
    Pointer<Members> host = new Members;
    host->b = 2;
    Pointer<IntDudaController> c = Driving<IntDudaController>(*host, Members::BYTE, {IntKey(-3, 0.0f)});
    c->SetIntKind(IntDudaController::KIND_BOOLEAN);
    ASSERT_EQ(c->InitDudaState(&scope.context), 0);
    EXPECT_EQ(host->b, 1);  // seeding writes the byte back as 0 or 1
    IntParamC* param = c->GetDudaParam();
    EXPECT_EQ(param->get_style(), 2);
    ASSERT_EQ(param->get_label_count(), 2);
    EXPECT_STREQ(param->get_label_text(0), "False");
    EXPECT_STREQ(param->get_label_text(1), "True");
    host->b = 0;
    c->Update(0.0f);  // the track says -3
    EXPECT_EQ(host->b, 1);
}

// One second is 2048 ticks here, so the keys lie at ticks 0 and 2048. The linear track is halfway
// between 0 and 3 at tick 1024. The hold track keeps 0 up to tick 2047 and changes to 3 exactly on
// the second key.
TEST(IntDudaController, HoldStepsAndLinearTruncates)
{
    ContextInForce scope;
    Pointer<Members> host = new Members;
    Pointer<IntDudaController> linear = Driving<IntDudaController>(*host, Members::INT, {IntKey(0, 0.0f), IntKey(3, 1.0f)});
    Pointer<IntDudaController> hold =
        Driving<IntDudaController>(*host, Members::INT, {IntKey(0, 0.0f), IntKey(3, 1.0f)}, DudaController::KEY_HOLD);
    ASSERT_EQ(linear->InitDudaState(&scope.context), 0);
    ASSERT_EQ(hold->InitDudaState(&scope.context), 0);
    int value = -1;
    linear->GetDudaParam()->get_val(1024, value);
    EXPECT_EQ(value, 1);  // 1.5 truncated
    hold->GetDudaParam()->get_val(2047, value);
    EXPECT_EQ(value, 0);
    hold->GetDudaParam()->get_val(2048, value);
    EXPECT_EQ(value, 3);
}

// Labels are addressed by position but are unique by value. Adding 5 twice fails and leaves the
// first text in place. Positions outside the list give an empty text and the value 0, and removing
// at such a position returns false.
TEST(IntDudaController, LabelsKeepTheFirstTextPerValue)
{
    Pointer<IntDudaController> c = new IntDudaController;
    EXPECT_TRUE(c->AddLabel(5, "five"));
    EXPECT_FALSE(c->AddLabel(5, "again"));
    EXPECT_TRUE(c->AddLabel(-1, "minus"));
    EXPECT_EQ(c->GetLabelCount(), 2);
    EXPECT_EQ(c->GetLabelText(0), "five");
    EXPECT_EQ(c->GetLabelValue(1), -1);
    EXPECT_EQ(c->GetLabelText(2), "");
    EXPECT_EQ(c->GetLabelValue(-1), 0);
    EXPECT_FALSE(c->RemoveLabel(2));
    // Removing position 0 closes the gap, so the label for -1 moves from position 1 to 0. A
    // position is therefore not a lasting handle for a label.
    EXPECT_TRUE(c->RemoveLabel(0));
    EXPECT_EQ(c->GetLabelText(0), "minus");

    ContextInForce scope;
    Pointer<Members> host = new Members;
    // An enumeration without labels is still built with the list style 2, and simply has no
    // entries. Only the boolean kind brings labels of its own, as shown by the test above that
    // expects "False" and "True".
    Pointer<IntDudaController> bare = Driving<IntDudaController>(*host, Members::INT, {IntKey(1, 0.0f)});
    bare->SetIntKind(IntDudaController::KIND_ENUMERATION);
    ASSERT_EQ(bare->InitDudaState(&scope.context), 0);
    EXPECT_EQ(bare->GetDudaParam()->get_style(), 2);
    EXPECT_EQ(bare->GetDudaParam()->get_label_count(), 0);
}

// The host's colour has three components and the parameter has four. Seeding fills the fourth with
// 1, and Update leaves it out, so the 0.25 set below reaches nothing in the host.
TEST(ColorRGBDudaController, SeedsOpaqueAndDropsAlpha)
{
    ContextInForce scope;
    Pointer<Members> host = new Members;
    host->c = ColorRGB(0.2f, 0.4f, 0.6f);
    Pointer<ColorRGBDudaController> c = Driving<ColorRGBDudaController>(*host, Members::COLOR, {});
    ASSERT_EQ(c->InitDudaState(&scope.context), 0);
    RgbaC seeded;
    c->GetDudaParam()->get_val(0, seeded);
    EXPECT_EQ(seeded, RgbaC(0.2f, 0.4f, 0.6f, 1.0f));
    c->GetDudaParam()->set_val(0, RgbaC(1.0f, 0.5f, 0.0f, 0.25f));
    // A marker value in another member, which must still be there after the colour has been
    // written.
    host->f = 9.0f;
    c->Update(0.0f);
    EXPECT_EQ(host->c, ColorRGB(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(host->f, 9.0f);
}

// A return of 1 means that no context was given, and the raw keys are kept so that the build can
// be tried again. A return of 0 does not prove that a parameter exists: with the flag off the call
// also gives 0, builds nothing and leaves the raw keys in place.
TEST(KeyedDudaController, WithoutContextTheRawKeysStayForALaterTry)
{
    Pointer<Members> host = new Members;
    Pointer<Vector3DudaController> c = Driving<Vector3DudaController>(*host, Members::VEC3, {Vector3RawKey()});
    EXPECT_EQ(c->InitDudaState(nullptr), 1);
    EXPECT_NE(c->GetRawKeys(), nullptr);
    EXPECT_EQ(c->GetDudaParam(), nullptr);
    c->Update(1.0f);  // nothing to write, nothing happens
    c->SetFlag(0);
    ContextInForce scope;
    EXPECT_EQ(c->InitDudaState(&scope.context), 0);  // flag off: not built
    EXPECT_NE(c->GetRawKeys(), nullptr);
}

// Slot 0 sets the behaviour before the first key and slot 1 the behaviour after the last. A number
// that names no mode is ignored, so 7 leaves the hold mode while 3 becomes a loop. The tangents in
// the raw keys must reach the track unchanged.
TEST(KeyedDudaController, OutOfRangeModesAndGivenTangents)
{
    ContextInForce scope;
    Pointer<Members> host = new Members;
    Vector2RawKey a, b;
    b.time = 1.0f;
    b.value.v[0] = 4.0f;
    // Only one component of each tangent is set, x on the way out of the first key and y on the
    // way into the second. A swap of components or of the in and out sides would show up in the
    // check.
    a.outTangent.v[0] = 7.0f;
    b.inTangent.v[1] = -2.0f;
    Pointer<Vector2DudaController> c = Driving<Vector2DudaController>(*host, Members::VEC2, {a, b}, DudaController::KEY_TANGENTS);
    c->SetOrt(0, 7);
    c->SetOrt(1, 3);
    ASSERT_EQ(c->InitDudaState(&scope.context), 0);
    KeyTrackC* track = c->GetDudaParam()->get_track();
    EXPECT_EQ(track->get_before_mode(), KeyTrackC::MODE_HOLD);  // 7 is no mode: left at 1
    EXPECT_EQ(track->get_after_mode(), KeyTrackC::MODE_LOOP);
    ASSERT_EQ(track->get_key_count(), 2);
    // Shared by three moments: after the build, after another prepare and after loading. The
    // smooth flag on the first key is part of the check, along with the two tangents.
    const auto check = [](const KeyTrackC& t) {
        EXPECT_EQ(t.get_key(0)->get_out_tan()[0], 7.0f);
        EXPECT_EQ(t.get_key(1)->get_in_tan()[1], -2.0f);
        EXPECT_EQ(t.get_key(0)->get_flags(), TrackKeyC::FLAG_SMOOTH);
    };
    check(*track);
    track->prepare();  // given tangents outlive another prepare
    check(*track);
    Pointer<Vector2DudaController> loaded = new Vector2DudaController;
    // The flag has to be on before loading, because a controller that is switched off does not
    // enter its chunk.
    loaded->SetFlag(1);
    Fixture::RoundTrip([&](ChunkWriterC& w) { return static_cast<std::uint32_t>(c->SaveDudaState(w)); },
                       [&](ChunkReaderC& r) { return static_cast<std::uint32_t>(loaded->LoadDudaState(r)); });
    ASSERT_NE(loaded->GetDudaParam(), nullptr);
    check(*loaded->GetDudaParam()->get_track());
}

// Controllers on the same object share one group, named after the object, and an object without a
// name gets a group called "?". Four controllers therefore make two groups: "box" with two
// parameters, and "?" with one.
TEST(KeyedDudaController, ExposesIntoTheGroupOfTheObjectsName)
{
    ContextInForce scope;
    ControllerRegistry registry;
    // The registry is reached through the context, so it has to be in place before ExposeParams is
    // called.
    scope.context.registry = &registry;
    Pointer<Members> named = new Members, unnamed = new Members;
    named->SetName("box");
    Pointer<FloatDudaController> a = Driving<FloatDudaController>(*named, Members::FLOAT, {FloatKey(1, 0)});
    Pointer<IntDudaController> b = Driving<IntDudaController>(*named, Members::INT, {IntKey(1, 0)});
    Pointer<FloatDudaController> c = Driving<FloatDudaController>(*unnamed, Members::FLOAT, {FloatKey(1, 0)});
    Pointer<FloatDudaController> hidden = Driving<FloatDudaController>(*named, Members::FLOAT, {FloatKey(1, 0)});
    for (auto* controller : {static_cast<DudaController*>(a.Get()), static_cast<DudaController*>(b.Get()),
                             static_cast<DudaController*>(c.Get()), static_cast<DudaController*>(hidden.Get())}) {
        ASSERT_EQ(controller->InitDudaState(&scope.context), 0);
        // ExposeParams returns 0 for the hidden controller as well. That it was left out shows
        // only in the parameter count of "box", which stays at 2.
        controller->SetExposed(controller != hidden.Get());
        EXPECT_EQ(controller->ExposeParams(&scope.context), 0);
    }
    ASSERT_EQ(registry.GetCount(), 2);
    EXPECT_STREQ(registry.Find(1000)->get_name(), "box");
    EXPECT_STREQ(registry.Find(1001)->get_name(), "?");
    // The registry hands back the controllers' own parameter objects, not copies. Within a group
    // they stand in the order of the ExposeParams calls.
    EXPECT_EQ(registry.GetParam(1000, 0), a->GetDudaParam());
    EXPECT_EQ(registry.GetParam(1000, 1), b->GetDudaParam());
    EXPECT_EQ(registry.GetParam(1001, 0), c->GetDudaParam());
    EXPECT_EQ(registry.Find(1000)->get_param_count(), 2);
    EXPECT_STREQ(a->GetDudaParam()->get_name(), "?");  // the controller's own name, which it lacks
}

// Every controller's record, written, read into a fresh object and written again, gives the same
// bytes, as many as GetDiskUsed says.
TEST(KeyedDudaController, RecordsRoundTripAtTheirDiskSize)
{
    RegisterBindingFactories();
    // Sets the fields that all the controllers share to values that a reader could not produce by
    // skipping them. The returned Pointer takes hold of the raw pointer, so the objects made by
    // new below live as long as the array does.
    auto make = [](auto* c) {
        c->SetName("ctl");
        c->SetKeyType(2);
        c->SetOrt(0, 1);
        c->SetOrt(1, 2);
        c->SetExposed(1);
        c->SetParamId(Members::VEC3);
        c->SetMinTime(0.5f);
        return Pointer<DudaController>(c);
    };
    // The spare word next to the vector has to survive bit for bit. The pattern is a float NaN,
    // which compares unequal even to itself, so the check further down looks for bytes and not for
    // a value.
    Vector3RawKey odd;
    odd.value.reserved = 0x7FC00001;  // arbitrary bits that no one reads as a float
    odd.time = 0.25f;
    auto* f = new FloatDudaController;
    f->SetValueKind(2);
    f->SetRawKeys(std::make_unique<FloatDudaController::RawKeys>(FloatDudaController::RawKeys{FloatKey(1, 0), FloatKey(2, 1)}));
    auto* i = new IntDudaController;
    i->AddLabel(5, "five");
    i->AddLabel(6, "");
    i->SetIntKind(1);
    auto* v3 = new Vector3DudaController;
    v3->SetRawKeys(std::make_unique<Vector3DudaController::RawKeys>(Vector3DudaController::RawKeys{odd}));
    auto* col = new ColorRGBDudaController;
    col->SetRawKeys(std::make_unique<ColorRGBDudaController::RawKeys>());  // present but empty
    // The set covers both forms of a missing key list: the colour controller has an empty one,
    // while the integer and the two-component controller have none at all.
    const Pointer<DudaController> all[] = {make(f), make(i), make(v3), make(col), make(new Vector2DudaController)};
    for (const Pointer<DudaController>& c : all) Fixture::ExpectRecordRoundTrip(*c);
    Stream stream;
    stream.Insert(v3);
    std::vector<std::uint8_t> bytes;
    stream.SaveToMemory(bytes);
    // 0x7FC00001 with its lowest byte first, the order in which the stream stores it.
    const std::uint8_t reserved[] = {0x01, 0x00, 0xC0, 0x7F};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), std::begin(reserved), std::end(reserved)), bytes.end());
}

// The loaded controller has no raw keys and no host, so its parameter can only come from the
// chunk.
TEST(KeyedDudaController, DocumentStateRoundTripsTheParameter)
{
    ContextInForce scope;
    Pointer<Members> host = new Members;
    Pointer<FloatDudaController> c = Driving<FloatDudaController>(*host, Members::FLOAT, {FloatKey(0, 0), FloatKey(8, 1)}, 2);
    ASSERT_EQ(c->InitDudaState(&scope.context), 0);
    Pointer<FloatDudaController> loaded = new FloatDudaController;
    loaded->SetFlag(1);
    loaded->SetKeyType(2);
    const std::uint32_t status = Fixture::RoundTrip(
        [&](ChunkWriterC& w) { return static_cast<std::uint32_t>(c->SaveDudaState(w)); },
        [&](ChunkReaderC& r) { return static_cast<std::uint32_t>(loaded->LoadDudaState(r)); });
    EXPECT_TRUE(status == IO_OK || status == IO_END) << status;
    ASSERT_NE(loaded->GetDudaParam(), nullptr);
    // The ticks cover the time before the first key, both keys at 0 and 2048, two points between
    // them and the time past the last. The floats must match exactly, since both sides evaluate
    // the same stored track.
    for (int tick : {-100, 0, 300, 1024, 2048, 4000}) {
        float want = 0, got = 0;
        c->GetDudaParam()->get_val(tick, want);
        loaded->GetDudaParam()->get_val(tick, got);
        EXPECT_EQ(got, want) << tick;
    }
    Pointer<FloatDudaController> off = new FloatDudaController;  // flag off: the chunk is not entered
    Fixture::RoundTrip([&](ChunkWriterC& w) { return static_cast<std::uint32_t>(c->SaveDudaState(w)); },
                       [&](ChunkReaderC& r) { return static_cast<std::uint32_t>(off->LoadDudaState(r)); });
    EXPECT_EQ(off->GetDudaParam(), nullptr);
}

// The time range is taken from the raw keys, so no build and no context are needed. For the same
// reason the dump shows two raw keys and no built ones. Without raw keys the range falls back to
// zero.
TEST(KeyedDudaController, TimeRangeAndDump)
{
    Pointer<Members> host = new Members;
    Pointer<FloatDudaController> c = Driving<FloatDudaController>(*host, 0, {FloatKey(0, 0.5f), FloatKey(0, 2.5f)});
    c->RecomputeTimeRange();
    EXPECT_EQ(c->GetMinTime(), 0.5f);
    EXPECT_EQ(c->GetMaxTime(), 2.5f);
    auto tree = c->DumpFields(true);
    ASSERT_EQ(tree->GetStringCount(), 3);
    EXPECT_EQ(*tree->GetString(0), "WmlFloatDudaController");
    EXPECT_EQ(*tree->GetString(1), "raw key count = 2");
    EXPECT_EQ(*tree->GetString(2), "duda key count = 0");
    // The base class part is kept as an unexpanded child of the dump and has to be expanded before
    // its strings can be read.
    auto base = tree->GetChild(0)->Expand();
    ASSERT_EQ(base->GetStringCount(), 6);
    EXPECT_EQ(*base->GetString(1), "type = 1");
    EXPECT_EQ(*base->GetString(4), "exposed = false");
    c->SetRawKeys(nullptr);
    c->RecomputeTimeRange();
    EXPECT_EQ(c->GetMaxTime(), 0.0f);
}

}  // namespace
}  // namespace Vesk
