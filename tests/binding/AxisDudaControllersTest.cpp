/*
 * Checks the controllers that drive a member axis by axis: Euler angles into a quaternion, and
 * three floats into a vector. The tests set either finished parameters or raw keys on a controller
 * attached to a Members object; raw keys first go through InitDudaState, which needs a render
 * context. Update then writes the host's member, which is compared with a value worked out here.
 * Further tests cover the time range, the order of parameters in registry and document, and the
 * record on disk with its field dump.
 */
#include "binding/AxisDudaControllers.h"
#include "binding/BindingFactories.h"
#include "binding/ControllerRegistry.h"
#include "tests/binding/BindingFixtures.h"
#include "tests/engine/core/StreamChecks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vesk {
namespace {

using Fixture::ContextInForce;
using Fixture::Members;

// The arctangent of 1 is a quarter of pi; the product is formed in double and rounded to float
// once.
const float PI = static_cast<float>(4.0 * std::atan(1.0));

FloatRawKey Key(float value, float time)
{
    FloatRawKey k;
    k.value = value;
    k.time = time;
    return k;
}

// An empty list gives an array that exists but holds no keys. That is a different case from no
// array at all, and several tests depend on the difference.
std::unique_ptr<AxisDudaController::RawKeys> Keys(std::initializer_list<FloatRawKey> keys)
{
    return std::make_unique<AxisDudaController::RawKeys>(keys);
}

// Makes a controller for the host's member `id` and attaches it. The parameter id is set before
// the attachment, and the returned pointer keeps the controller in the test's hands as well.
template <class C>
Pointer<C> Driving(Members& host, std::int32_t id)
{
    Pointer<C> c = new C;
    c->SetFlag(1);
    c->SetParamId(id);
    host.AttachController(c.Get());
    return c;
}

FloatParamC* Constant(float value)
{
    FloatParamC* p = FloatParamC::create_new(nullptr, "c", 0, 0, 1, true, 0, 0, 0.01f);
    p->set_val(0, value);
    return p;
}

// The turn about one axis, composed here from axis-angle quaternions.
Quaternion Turn(int axis, float degrees)
{
    // Only one component is set, so the axis has unit length only because a new Vector3 starts at
    // zero.
    Vector3 u;
    u[axis] = 1.0f;
    return Quaternion::FromAxisAngle(u, degrees * PI / 180.0f);
}

// q and -q are one rotation: the matrices are compared.
void ExpectSameRotation(const Quaternion& got, const Quaternion& want)
{
    const Matrix3 a = got.ToRotationMatrix(), b = want.ToRotationMatrix();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(a(r, c), b(r, c), 2e-6f) << r << "," << c;
    // The unit length is tested on the quaternion itself, with the sign left free as above.
    EXPECT_NEAR(got.w * got.w + got.x * got.x + got.y * got.y + got.z * got.z, 1.0f, 2e-6f);
}

// In the expected product the rightmost turn acts first, so s[0] stands on the right. Ordering 3
// has the sequence Y, X, Z: the angles (30, -45, 60) must give Turn(2, 60) * Turn(0, 30) * Turn(1,
// -45). Angles are stored by axis and not by place in the sequence, hence a[s[k]].
TEST(EulerDudaController, EachOrderingComposesItsAxesFirstToLast)
{
    // Axis sequences, spelled out apart from the class's table.
    const int sequence[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
    // Single axes, two quarter turns, mixed signs and angles close to 180 degrees, where the
    // quaternion's w comes near zero.
    const float angles[][3] = {{90, 0, 0}, {0, 90, 0}, {90, 0, 90}, {30, -45, 60}, {170, 80, -120}, {-10, 179, 5}};
    Pointer<Members> host = new Members;
    Pointer<EulerDudaController> c = Driving<EulerDudaController>(*host, Members::QUAT);
    for (std::uint8_t ordering = 0; ordering < 8; ++ordering) {
        for (const auto& a : angles) {
            SCOPED_TRACE(testing::Message() << "ordering " << int(ordering) << " angles " << a[0] << " " << a[1] << " " << a[2]);
            for (int axis = 0; axis < 3; ++axis) c->SetAxisParam(axis, Constant(a[axis]));
            *c->GetOrdering() = ordering;
            // A zero quaternion fails the unit length check, so an Update that wrote nothing could
            // not pass on the result of the round before.
            host->q = Quaternion(0, 0, 0, 0);
            c->Update(0.0f);
            const int* s = sequence[ordering < 6 ? ordering : 0];  // orderings above 5 count as 0
            ExpectSameRotation(host->q, Turn(s[2], a[s[2]]) * Turn(s[1], a[s[1]]) * Turn(s[0], a[s[0]]));
        }
    }
    // A quarter turn about X, by the trace branch.
    *c->GetOrdering() = 0;
    c->SetAxisParam(0, Constant(90));
    c->SetAxisParam(1, nullptr);
    c->SetAxisParam(2, nullptr);  // missing axes count as 0
    c->Update(0.0f);
    // Half of 90 degrees is 45, whose cosine and sine are both 0.7071; w and x take them, while y
    // and z must be exactly zero.
    EXPECT_NEAR(host->q.w, 0.70710678f, 1e-6f);
    EXPECT_NEAR(host->q.x, 0.70710678f, 1e-6f);
    EXPECT_EQ(host->q.y, 0.0f);
    EXPECT_EQ(host->q.z, 0.0f);
}

// The three axes stand for three cases: X has keys, Y has an array without keys, and Z has no
// array. Raw keys and static angles are in radians, parameters in degrees, so PI / 2 becomes 90
// and PI / 4 becomes 45.
TEST(EulerDudaController, BuildsDegreesFromRadianKeysSeededFromTheStaticAngles)
{
    ContextInForce scope;
    Pointer<Members> host = new Members;
    // A turn of 120 degrees about the diagonal, unlike the static angle, so a seed taken from the
    // member would be noticed.
    host->q = Quaternion(0.5f, 0.5f, 0.5f, 0.5f);
    Pointer<EulerDudaController> c = Driving<EulerDudaController>(*host, Members::QUAT);
    c->SetRawKeys(0, Keys({Key(PI / 2, 0.0f), Key(PI, 1.0f)}));
    c->SetRawKeys(1, Keys({}));
    c->SetAxisType(0, DudaController::KEY_HOLD);
    c->SetStaticAngle(1, PI / 4);
    ASSERT_EQ(c->InitDudaState(&scope.context), 0);
    // A successful build releases the raw arrays, the empty one included.
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(c->GetRawKeys(axis), nullptr);
    const KeyTrackC* x = c->GetAxisParam(0)->get_track();
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->get_key_count(), 2);
    EXPECT_EQ(x->get_key(0)->get_value()[0], 90.0f);
    EXPECT_EQ(x->get_key(0)->get_flags(), TrackKeyC::FLAG_HOLD);  // the axis's own type
    EXPECT_EQ(c->GetAxisParam(0)->get_style(), 65);
    float y = 0;
    c->GetAxisParam(1)->get_val(0, y);
    EXPECT_FLOAT_EQ(y, 45.0f);  // no keys: the static angle, not the member
    EXPECT_EQ(c->GetAxisParam(1)->get_track(), nullptr);
    EXPECT_EQ(c->GetAxisParam(2), nullptr);  // no raw array, no parameter
    EXPECT_STREQ(c->GetAxisParam(0)->get_name(), "? X");
    EXPECT_STREQ(c->GetAxisParam(1)->get_name(), "? X");

    c->Update(1.0f);  // X held at 180 until the second key: (180, 45, 0)
    ExpectSameRotation(host->q, Turn(1, 45) * Turn(0, 180));
}

// A build without a context returns 1 and must consume nothing, since the same controller is built
// again once a context exists. The fixture is therefore made only after the first attempt.
TEST(EulerDudaController, WithoutContextTheRawKeysStay)
{
    Pointer<Members> host = new Members;
    Pointer<EulerDudaController> c = Driving<EulerDudaController>(*host, Members::QUAT);
    c->SetRawKeys(2, Keys({Key(1, 0)}));
    EXPECT_EQ(c->InitDudaState(nullptr), 1);
    EXPECT_NE(c->GetRawKeys(2), nullptr);
    EXPECT_EQ(c->GetAxisParam(2), nullptr);
    ContextInForce scope;
    EXPECT_EQ(c->InitDudaState(&scope.context), 0);
    EXPECT_NE(c->GetAxisParam(2), nullptr);
    EXPECT_EQ(c->GetRawKeys(2), nullptr);
}

TEST(IVector3DudaController, WritesOnlyTheAxesThatHaveAParameter)
{
    ContextInForce scope;
    Pointer<Members> host = new Members;
    host->v3 = Vector3(1, 2, 3);
    Pointer<IVector3DudaController> c = Driving<IVector3DudaController>(*host, Members::VEC3);
    c->SetName("arm");
    c->SetRawKeys(1, Keys({Key(0, 0), Key(8, 1)}));
    ASSERT_EQ(c->InitDudaState(&scope.context), 0);
    EXPECT_STREQ(c->GetAxisParam(1)->get_name(), "arm Y");
    EXPECT_EQ(c->GetAxisParam(1)->get_style(), 1);
    // This call leaves "arm Z" in the name buffer, which the next check reads back.
    EXPECT_STREQ(c->GetAxisName(2), "arm Z");
    EXPECT_STREQ(c->GetAxisName(7), "arm Z");  // no such axis: the buffer as it was
    float seeded = 0;
    c->Update(0.5f);
    // Y runs linearly from 0 to 8 within one second and is 4 halfway; x and z have no parameter
    // and keep their values.
    EXPECT_EQ(host->v3, Vector3(1, 4, 3));
    // Taking the parameter away does not restore the member: Y stays at the 4 written last, while
    // Z now follows its constant.
    c->SetAxisParam(1, nullptr);
    c->SetAxisParam(2, Constant(-1));
    c->Update(0.5f);
    EXPECT_EQ(host->v3, Vector3(1, 4, -1));

    Pointer<IVector3DudaController> empty = Driving<IVector3DudaController>(*host, Members::VEC3);
    empty->SetRawKeys(0, Keys({}));
    ASSERT_EQ(empty->InitDudaState(&scope.context), 0);
    empty->GetAxisParam(0)->get_val(0, seeded);
    EXPECT_EQ(seeded, 1.0f);  // seeded from the member's x
}

TEST(AxisDudaController, TimeRangeNeedsAllThreeArrays)
{
    Pointer<IVector3DudaController> c = new IVector3DudaController;
    c->SetRawKeys(0, Keys({Key(0, 0.5f)}));
    // The later key has the earlier time, so the minimum of -1 is found only by looking at each
    // key and not just at the first. Once axis 1 has an array, even an empty one, the range spans
    // both filled axes.
    c->SetRawKeys(2, Keys({Key(0, 2.5f), Key(0, -1.0f)}));
    c->RecomputeTimeRange();
    EXPECT_EQ(c->GetMinTime(), 0.0f);
    EXPECT_EQ(c->GetMaxTime(), 0.0f);
    c->SetRawKeys(1, Keys({}));
    c->RecomputeTimeRange();
    EXPECT_EQ(c->GetMinTime(), -1.0f);
    EXPECT_EQ(c->GetMaxTime(), 2.5f);
}

// Axis 1 has no raw array and so no parameter. Registry indices count the parameters that exist,
// which puts axis 2 at index 1 of the group named after the host.
TEST(AxisDudaController, ParametersGoToTheDocumentAndTheRegistryInAxisOrder)
{
    ContextInForce scope;
    ControllerRegistry registry;
    scope.context.registry = &registry;
    Pointer<Members> host = new Members;
    host->SetName("box");
    Pointer<EulerDudaController> c = Driving<EulerDudaController>(*host, Members::QUAT);
    c->SetExposed(1);
    c->SetKeyType(DudaController::KEY_SMOOTH);
    c->SetRawKeys(0, Keys({Key(0, 0), Key(1, 1)}));
    c->SetRawKeys(2, Keys({Key(2, 0), Key(-1, 0.5f), Key(0, 1)}));
    ASSERT_EQ(c->InitDudaState(&scope.context), 0);
    EXPECT_EQ(c->ExposeParams(&scope.context), 0);
    ASSERT_EQ(registry.GetCount(), 1);
    EXPECT_STREQ(registry.Find(1000)->get_name(), "box");
    EXPECT_EQ(registry.GetParam(1000, 0), c->GetAxisParam(0));
    EXPECT_EQ(registry.GetParam(1000, 1), c->GetAxisParam(2));

    Pointer<EulerDudaController> loaded = new EulerDudaController;
    loaded->SetFlag(1);
    loaded->SetAxisParam(1, Constant(5));  // released by the load
    const std::uint32_t status = Fixture::RoundTrip(
        [&](ChunkWriterC& w) { return static_cast<std::uint32_t>(c->SaveDudaState(w)); },
        [&](ChunkReaderC& r) { return static_cast<std::uint32_t>(loaded->LoadDudaState(r)); });
    // Running into the end of the document's data is accepted as a normal finish of the load.
    EXPECT_TRUE(status == IO_OK || status == IO_END) << status;
    EXPECT_EQ(loaded->GetAxisParam(1), nullptr);
    for (int axis : {0, 2}) {
        ASSERT_NE(loaded->GetAxisParam(axis), nullptr) << axis;
        EXPECT_EQ(loaded->GetAxisParam(axis)->get_style(), 65);
        // At 2048 ticks a second the keys of axis 2 lie at 0, 1024 and 2048. The samples fall
        // before the first key, on keys, between them and after the last, and are compared exactly
        // because storing must not change the curve.
        for (int tick : {-100, 0, 700, 1024, 1500, 4000}) {
            float want = 0, got = 0;
            c->GetAxisParam(axis)->get_val(tick, want);
            loaded->GetAxisParam(axis)->get_val(tick, got);
            EXPECT_EQ(got, want) << axis << " at " << tick;
        }
    }
}

TEST(AxisDudaController, RecordsRoundTripAtTheirDiskSizeAndDump)
{
    RegisterBindingFactories();
    Pointer<EulerDudaController> euler = new EulerDudaController;
    euler->SetName("turn");
    *euler->GetOrdering() = 4;
    euler->SetStaticAngle(0, 0.25f);
    euler->SetStaticAngle(2, -3.0f);
    euler->SetRawKeys(0, Keys({Key(1, 0), Key(2, 1)}));
    euler->SetRawKeys(2, Keys({}));
    euler->SetAxisType(2, 0);
    Pointer<IVector3DudaController> vector = new IVector3DudaController;
    vector->SetRawKeys(1, Keys({Key(3, 0.5f)}));
    for (Object* object : {static_cast<Object*>(euler.Get()), static_cast<Object*>(vector.Get()),
                           static_cast<Object*>(new IVector3DudaController)}) {
        // For the bare third object this pointer is the sole owner and frees it at the end of the
        // round; the other two are also held by their own pointers.
        Pointer<Object> hold = object;
        Fixture::ExpectRecordRoundTrip(*object);
    }
    // Three things separate the two sizes: the classes themselves, the name with its terminator,
    // and the keys, two against one. Arrays without keys add nothing.
    EXPECT_EQ(euler->GetMemoryUsed(), vector->GetMemoryUsed() + static_cast<std::int32_t>(sizeof(EulerDudaController) -
                                                                                          sizeof(IVector3DudaController)) +
                                          5 + 36);  // "turn" and one more raw key

    auto tree = euler->DumpFields(true);
    // One heading, the ordering, and three lines for each axis (type, raw key count, duda key
    // count) make 1 + 1 + 9 = 11. The vector controller has no ordering line and gives 10.
    ASSERT_EQ(tree->GetStringCount(), 11);
    EXPECT_EQ(*tree->GetString(0), "WmlEulerDudaController <turn>");
    EXPECT_EQ(*tree->GetString(1), "ordering = 4");
    EXPECT_EQ(*tree->GetString(2), "type x = 1");
    EXPECT_EQ(*tree->GetString(3), "raw key count for x = 2");
    EXPECT_EQ(*tree->GetString(7), "duda key count for y = 0");
    EXPECT_EQ(*tree->GetString(8), "type z = 0");
    EXPECT_EQ(tree->GetChild(0)->Expand()->GetStringCount(), 6);
    EXPECT_EQ(vector->DumpFields(true)->GetStringCount(), 10);
    EXPECT_TRUE(vector->DumpFields(false)->IsCollapsed());
}

}  // namespace
}  // namespace Vesk
