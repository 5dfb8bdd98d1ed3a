// The point and particle controllers: rates times the control time, and their records.

#include "engine/controllers/ParticleController.h"
#include "engine/controllers/PointController.h"
#include "engine/core/Stream.h"
#include "engine/geometry/Particles.h"
#include "engine/geometry/Polyline.h"
#include "tests/TempPath.h"
#include "tests/engine/core/FrameChecks.h"
#include "tests/engine/core/StreamChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

namespace Vesk {
namespace {

using Fixture::ExpectNear;

// Makes n points whose normals all point along +x, so that a turn about z shows up in them.
Pointer<Polypoint> MakePoints(std::int32_t n)
{
    auto* v = new SmartVector3fDataContainer(n);
    auto* normals = new SmartVector3fDataContainer(n);
    for (std::int32_t i = 0; i < n; ++i) (*normals)[i] = {1, 0, 0};
    return new Polypoint(n, v, normals, nullptr, nullptr);
}

// Ties a new controller to the target from both sides: the target holds the controller, and the
// controller knows its object. Afterwards its rate arrays already match the target's points, so
// tests can index them without calling Reallocate.
template <class C>
Pointer<C> Attach(Geometry& target)
{
    Pointer<C> controller = new C;
    controller->SetMaxTime(100.0f);  // control time = application time
    target.AttachController(controller.Get());
    controller->SetObject(&target);
    return controller;
}

TEST(PointControllerTest, PointsMoveByTheirRatesWithinTheActiveCount)
{
    Pointer<Polypoint> points = MakePoints(3);
    points->SetActiveQuantity(2);
    Pointer<PointController> c = Attach<PointController>(*points);
    PointMotion& m = c->Motion();
    ASSERT_EQ(m.GetPointCount(), 3);
    // Points 0 and 2 get the same rate, so only the active count of 2 can explain why point 2
    // stays put.
    for (int i : {0, 2}) {
        m.linearSpeeds[i] = 1.0f;
        m.linearAxes[i] = {1, 0, 0};
    }
    m.angularSpeeds[0] = std::numbers::pi_v<float> / 2;
    // Both updates pass the same time, and each adds rate x time to the current position: x is 0.5
    // after the first and 1.0 after the second.
    for (int update = 1; update <= 2; ++update) {
        c->Update(0.5f);
        ExpectNear((*points->GetVertices())[0], {0.5f * update, 0, 0});
    }
    ExpectNear((*points->GetVertices())[2], {0, 0, 0});  // beyond the active count
    ExpectNear((*points->GetNormalContainer())[0], {0, 1, 0});  // two eighth turns about z

    c->SetActive(false);
    c->Update(0.5f);
    // An active update would have moved the point on to 1.5.
    ExpectNear((*points->GetVertices())[0], {1, 0, 0});
}

TEST(PointControllerTest, TheSystemTurnsOnTheParentSide)
{
    Pointer<Polypoint> points = MakePoints(1);
    Pointer<PointController> c = Attach<PointController>(*points);
    // Only speeds are set, so the default axes apply. Both point along z: a quarter turn about z
    // and a move of 3 along it.
    c->Motion().systemAngularSpeed = std::numbers::pi_v<float> / 2;
    c->Motion().systemLinearSpeed = 3.0f;
    c->Update(1.0f);
    // Comparing matrices rather than quaternions keeps the sign out of the test, since q and -q
    // are the same rotation.
    const Matrix3 got = points->LocalRotate().ToRotationMatrix();
    const Matrix3 quarter = Matrix3::FromAxisAngle({0, 0, 1}, std::numbers::pi_v<float> / 2);
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) EXPECT_NEAR(got.m[r][col], quarter.m[r][col], 1e-6f);
    ExpectNear(points->LocalTranslate(), {0, 0, 3});
}

TEST(ParticleControllerTest, SizesAndTheSystemMove)
{
    auto* centres = new SmartVector3fDataContainer(2);
    Pointer<Particles> p = new Particles(2, centres, nullptr, nullptr, {1.0f, 1.0f}, false, false, false, false, false);
    p->SizeAdjust() = 2.0f;
    Pointer<ParticleController> c = Attach<ParticleController>(*p);
    c->SystemSizeChange() = -1.0f;
    c->PointSizeChanges()[1] = 0.5f;
    c->Motion().systemLinearSpeed = 2.0f;
    c->Update(3.0f);
    EXPECT_EQ(p->SizeAdjust(), 0.0f);  // 2 - 3 clamps at 0
    // The size grows from 1 by 0.5 x 3.
    EXPECT_FLOAT_EQ(p->Sizes()[1], 2.5f);
    ExpectNear(p->LocalTranslate(), {0, 0, 6});
    // Each of these calls adds 2 x 1 to z, taking it from 6 to 8 and then 10, although the time
    // does not advance between them.
    c->Update(1.0f);
    c->Update(1.0f);
    ExpectNear(p->LocalTranslate(), {0, 0, 10});  // t x rate each time, not the time elapsed
}

// Records save the rates they hold, however many points the controlled object has now.
TEST(MotionControllersTest, RecordsRoundTripWithTheirOwnPointCounts)
{
    Pointer<PointController> point = new PointController;
    // No object is attached here to give a point count, so the arrays must be sized before they
    // are indexed. The two controllers use different counts, 2 and 3.
    point->Reallocate(2);
    point->Motion().systemLinearSpeed = 3.0f;
    point->Motion().linearAxes[1] = {0, 1, 0};
    Pointer<ParticleController> particle = new ParticleController;
    particle->Reallocate(3);
    particle->PointSizeChanges()[2] = 7.0f;
    particle->SystemSizeChange() = 0.25f;
    // The order of the roots fixes the indices used with GetObjectAt below: the point controller
    // is 0, the particle controller is 1.
    const std::vector<std::uint8_t> bytes = Fixture::SaveRootsCheckingSizes({point, particle});
    Stream loaded;
    ASSERT_TRUE(Fixture::LoadBytes(loaded, bytes));
    EXPECT_EQ(Fixture::SaveBytes(loaded), bytes);
    auto* point2 = As<PointController>(loaded.GetObjectAt(0));
    auto* particle2 = As<ParticleController>(loaded.GetObjectAt(1));
    ASSERT_TRUE(point2 && particle2);
    EXPECT_EQ(point2->Motion().systemLinearSpeed, 3.0f);
    EXPECT_EQ(point2->Motion().linearAxes[1], Vector3(0, 1, 0));
    EXPECT_EQ(particle2->Motion().GetPointCount(), 3);
    EXPECT_EQ(particle2->PointSizeChanges()[2], 7.0f);
}

// A stream before 1.04 holds 4 more bytes after the system size change, which are skipped.
TEST(ParticleControllerTest, OlderStreamsSkipTheirExtraValue)
{
    Pointer<ParticleController> c = new ParticleController;
    c->SystemSizeChange() = 0.75f;
    Stream stream;
    stream.Insert(c.Get());
    std::vector<std::uint8_t> record = Fixture::SaveBytes(stream);
    const float skipped = 99.0f;
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&skipped);
    // Appending at the very end puts the extra value in the right place only because this
    // controller is the sole root and the size change is the last value in its record.
    record.insert(record.end(), raw, raw + 4);

    const std::string path = test_support::UniqueTempPath("old-particles.vesk");
    {
        // The inner scope closes the file, and so flushes it, before the stream opens it for
        // reading.
        std::ofstream file(path, std::ios::binary);
        // The text has 20 characters, and the terminating null makes 21. The null is written to
        // the file too.
        const char header[21] = "Ravov3O Version 1.03";
        file.write(header, 21);
        file.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    }
    Stream old;
    ASSERT_TRUE(old.LoadFromFile(path));
    auto* back = As<ParticleController>(old.GetObjectAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->SystemSizeChange(), 0.75f);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace Vesk
