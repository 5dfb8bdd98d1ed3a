// The Blur group: copy counts, the digits of a copy index, each step type's values and alphas,
// the random steps, and the group's chunks.
#include "foundation/Random.h"
#include "kit/core/FloatParamC.h"
#include "kit/core/IntParamC.h"
#include "plugins/effects2d/BlurGroup.h"
#include "tests/plugins/effects2d/Effects2DSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace effects2d_test;

namespace {

using B = BlurGroup;

// Lets unique_ptr give the object up through release() instead of delete.
struct Release
{
    void operator()(PluginObjectC* p) const { p->release(); }
};

// Every test starts from a fresh group. Those that look at copies set parameters, call Evaluate,
// and then ask for the count or for single copies through Get.
class BlurGroupTest : public ::testing::Test
{
protected:
    // The cast is unchecked, so the id must belong to a parameter of that type. The value is set
    // at time 0.
    void Int(int32_t id, int v) { static_cast<IntParamC*>(group->get_param(id))->set_val(0, v); }
    void Float(int32_t id, float v) { static_cast<FloatParamC*>(group->get_param(id))->set_val(0, v); }
    // A channel on, with frames and both step types.
    void Channel(int c, int frames, int step_type, int alpha_type)
    {
        // Turns on the whole group along with the channel. Nothing here turns a channel off again:
        // it stays on for later steps of the test until its HEADER is set to 0.
        Int(B::ENABLED, 1);
        Int(B::ParamId(c, B::HEADER), 1);
        Int(B::ParamId(c, B::FRAMES), frames);
        Int(B::ParamId(c, B::STEP_TYPE), step_type);
        Int(B::ParamId(c, B::ALPHA_STEP_TYPE), alpha_type);
    }
    struct Copy
    {
        bool drawn;
        Xform2C m;
        float alpha;
        int32_t time;
    };
    // Alpha goes in as 1, so what comes back is the copy's own factor. Time is passed in and out:
    // the base time enters and the copy's moved time returns.
    Copy Get(int32_t index, int32_t time = 1000)
    {
        Copy c{false, {}, 0, time};
        RgbaC colour{1, 1, 1, 1};
        c.drawn = group->GetCopyTransform(index, c.m, colour, c.time);
        c.alpha = colour.a;
        return c;
    }
    // Takes the angle of the matrix's first row, the image of the x axis. That equals the rotation
    // as long as no uneven scale follows it, so the rotation tests leave the scale channels off.
    static float Degrees(const Xform2C& m) { return float(std::atan2(m.m[0][1], m.m[0][0]) * 180.0 / std::numbers::pi); }

    std::unique_ptr<BlurGroup, Release> group{BlurGroup::Create(nullptr, 0)};
};

} // namespace

TEST_F(BlurGroupTest, HasFortyTwoParametersInSixBlocks)
{
    EXPECT_STREQ(group->get_name(), "Blur");
    ASSERT_EQ(group->get_param_count(), 42);
    EXPECT_STREQ(group->get_param(0)->get_name(), "Enabled");
    EXPECT_STREQ(group->get_param(3)->get_name(), "  Step");
    EXPECT_STREQ(group->get_param(6)->get_name(), "  AlphaStep Type");
    EXPECT_STREQ(group->get_param(7)->get_name(), "Rotation");
    EXPECT_STREQ(group->get_param(B::ParamId(B::SCALE_Y, B::END))->get_name(), "  End Scale");
    // Each block is seven ids wide: "Rotation" starts at 7, and the last id of the sixth block is
    // 5 * 7 + 6 = 41. Id 42 is therefore the first without a parameter.
    EXPECT_EQ(B::ParamId(B::SCALE_Y, B::ALPHA_STEP_TYPE), 41);
    EXPECT_EQ(group->get_param(42), nullptr);
}

TEST_F(BlurGroupTest, OffOrWithEveryChannelOffGivesOneIdentityCopy)
{
    Xform2C identity;
    identity.set_identity();
    // The pass with 1 relies on a new group having its channels off. Both passes must leave one
    // copy with the identity matrix, full alpha and the time that was passed in.
    for (int enabled : {0, 1}) {
        Int(B::ENABLED, enabled);
        group->Evaluate(0);
        EXPECT_EQ(group->GetCopyCount(), 1);
        const Copy c = Get(0);
        EXPECT_TRUE(c.drawn);
        EXPECT_EQ(c.m, identity);
        EXPECT_EQ(c.alpha, 1.0f);
        EXPECT_EQ(c.time, 1000);
    }
}

TEST_F(BlurGroupTest, LinearRotationNeverReachesItsEndAngle)
{
    // The default range is -30 to 30 and a linear step is the range divided by the frames, 60 / 2
    // = 30. The copies stand at -30 and 0; 30 would need a digit of 2. Alpha drops by 0.1 per
    // digit.
    Channel(B::ROTATION, 2, B::LINEAR, B::LINEAR);
    group->Evaluate(0);
    ASSERT_EQ(group->GetCopyCount(), 2);
    const Copy first = Get(0), second = Get(1);
    EXPECT_NEAR(Degrees(first.m), -30.0f, 1e-4);
    EXPECT_FLOAT_EQ(first.alpha, 1.0f);
    EXPECT_NEAR(Degrees(second.m), 0.0f, 1e-4);
    EXPECT_FLOAT_EQ(second.alpha, 0.9f);
}

TEST_F(BlurGroupTest, TimeStepsMoveCopiesBack)
{
    Channel(B::TIME, 2, B::LINEAR, B::LINEAR);
    group->Evaluate(0);
    EXPECT_EQ(Get(0).time, 1000);
    EXPECT_FLOAT_EQ(Get(0).alpha, 1.0f);
    // The default step is 160, so digit 1 lands on 1000 - 160 = 840.
    EXPECT_EQ(Get(1).time, 840);
    EXPECT_FLOAT_EQ(Get(1).alpha, 0.9f);

    // "Both EXPONENTIAL" cannot be had: the Time block's alpha step type stops at QUADRATIC.
    Channel(B::TIME, 2, B::EXPONENTIAL, B::EXPONENTIAL);
    // Rotation accepts EXPONENTIAL for its alpha, which shows that the limit belongs to the Time
    // block alone.
    Channel(B::ROTATION, 1, B::LINEAR, B::EXPONENTIAL);
    group->Evaluate(0);
    EXPECT_EQ(group->GetChannel(B::TIME).alpha_step_type, B::QUADRATIC);
    EXPECT_EQ(group->GetChannel(B::ROTATION).alpha_step_type, B::EXPONENTIAL);
    Channel(B::ROTATION, 1, B::LINEAR, B::LINEAR);
    // This has to follow the Channel call, which switches the header on. With Rotation off, only
    // Time affects the copies below.
    Int(B::ParamId(B::ROTATION, B::HEADER), 0);
    group->Evaluate(0);
    // An exponential time step doubles with the digit and starts at 2^0, so copy 0 moves already:
    // 1000 - 160 = 840, then 1000 - 320 = 680. The quadratic alpha gives 1 - 0.1 * 0 and 1 - 0.1 *
    // 1.
    EXPECT_EQ(Get(0).time, 840);
    EXPECT_FLOAT_EQ(Get(0).alpha, 1.0f);
    EXPECT_EQ(Get(1).time, 680);
    EXPECT_FLOAT_EQ(Get(1).alpha, 0.9f);
}

TEST_F(BlurGroupTest, IndexSplitsIntoOneDigitPerChannel)
{
    Channel(B::ROTATION, 2, B::LINEAR, B::LINEAR);
    Channel(B::MOVE_X, 3, B::LINEAR, B::LINEAR);
    group->Evaluate(0);
    ASSERT_EQ(group->GetCopyCount(), 6);
    struct Case
    {
        // The later channel is the fast digit: index 4 = 1 * 3 + 1 means rotation digit 1 and move
        // digit 1, so 0 degrees and -50 + 100 / 3. Index 5 has move digit 2.
        int32_t index;
        float degrees, x;
    } cases[] = {{0, -30, -50}, {4, 0, -50.0f + 100.0f / 3}, {5, 0, -50.0f + 200.0f / 3}};
    for (const Case& c : cases) {
        const Copy copy = Get(c.index);
        EXPECT_NEAR(Degrees(copy.m), c.degrees, 1e-4) << c.index;
        // Row 2 of the matrix holds the translation. At index 0 it stays at -50 although the copy
        // is turned by -30 degrees, so the move is not rotated.
        EXPECT_NEAR(copy.m.m[2][0], c.x, 1e-3) << c.index;
    }
    // The index is taken as a signed 16-bit value.
    EXPECT_EQ(Get(65536 + 4).m, Get(4).m);
}

TEST_F(BlurGroupTest, ScaleActsLastSoItScalesTheMove)
{
    Channel(B::MOVE_X, 2, B::LINEAR, B::LINEAR);
    Channel(B::SCALE_X, 2, B::LINEAR, B::LINEAR);
    group->Evaluate(0);
    ASSERT_EQ(group->GetCopyCount(), 4);
    const Copy c = Get(1); // dx = 0, dsx = 1
    // The origin moves to -50 and is then scaled by 1.1, giving -55. With the scale applied first
    // it would stay at -50.
    EXPECT_NEAR(c.m.transform({0, 0}).x, -55.0f, 1e-4);
    EXPECT_NEAR(c.m.m[0][0], 1.1f, 1e-6);
}

TEST_F(BlurGroupTest, StepTypesTable)
{
    // Rotation 4 frames from 0 to 80 at digit 2, by step type.
    struct Case
    {
        int type;
        // With digit 2 of 4 frames, linear gives 80 * 2/4 = 40, quadratic 80 * 4/16 = 20 and kubic
        // 80 * 8/64 = 10. The exponential 20 equals 80 * 2^2 / 2^4, so this digit does not tell it
        // from the quadratic.
        float degrees;
    } cases[] = {{B::LINEAR, 40}, {B::QUADRATIC, 20}, {B::KUBIC, 10}, {B::EXPONENTIAL, 20}};
    for (const Case& c : cases) {
        Channel(B::ROTATION, 4, c.type, B::LINEAR);
        Float(B::ParamId(B::ROTATION, B::START), 0);
        Float(B::ParamId(B::ROTATION, B::END), 80);
        group->Evaluate(0);
        EXPECT_NEAR(Degrees(Get(2).m), c.degrees, 1e-3) << c.type;
    }
}

TEST_F(BlurGroupTest, ACopyWhoseAlphaReachesZeroIsRefused)
{
    // Eleven frames are the fewest that contain digit 10, where alpha is 1 - 10 * 0.1 = 0. Digit 9
    // still has 0.1 left and is drawn.
    Channel(B::ROTATION, 11, B::LINEAR, B::LINEAR);
    group->Evaluate(0);
    EXPECT_TRUE(Get(9).drawn);
    EXPECT_FALSE(Get(10).drawn);
}

TEST_F(BlurGroupTest, CountsAreProductsOfInt16FramesIn32Bits)
{
    struct Case
    {
        int a, b;
        int32_t count;
    } cases[] = {
        {-1, -1, 1},       // two negatives make a positive
        {-1, 3, 0},        // a negative product gives no copy
        {0, 5, 0},         // a frame count of 0 gives no copy
        {65536 + 3, 2, 6}, // frames are taken as int16
        {32767, 32767, 1073676289},
    };
    for (const Case& c : cases) {
        Channel(B::ROTATION, c.a, B::LINEAR, B::LINEAR);
        Channel(B::MOVE_X, c.b, B::LINEAR, B::LINEAR);
        group->Evaluate(0);
        EXPECT_EQ(group->GetCopyCount(), c.count) << c.a << " x " << c.b;
    }
    // 256^4 wraps to 0 in 32 bits; 300^4 wraps to a negative product.
    for (int frames : {256, 300}) {
        // Rotation and Move X still hold the last pair from above, so they are set again together
        // with the two new channels.
        for (int ch : {B::ROTATION, B::MOVE_X, B::MOVE_Y, B::SCALE_X})
            Channel(ch, frames, B::LINEAR, B::LINEAR);
        group->Evaluate(0);
        // 300^4 is 8100000000, which leaves -489934592 in 32 bits. It is reported as 0 copies,
        // like the negative product of -1 and 3.
        EXPECT_EQ(group->GetCopyCount(), 0) << frames;
    }
}

TEST_F(BlurGroupTest, RandomStepsRepeatWithTheSeedAndDifferAcrossCopies)
{
    Channel(B::ROTATION, 4, B::RANDOM, B::RANDOM);
    group->Evaluate(0);
    auto frame = [&] {
        // The numbers are drawn when a copy is asked for, not in Evaluate, which ran once before
        // any seeding. Equal frames therefore need the same seed and the same order of Get calls.
        Vesk::SeedRandom(500);
        std::vector<float> angles;
        for (int i = 3; i >= 0; --i)
            angles.push_back(Degrees(Get(i).m));
        return angles;
    };
    const auto a = frame(), b = frame();
    EXPECT_EQ(a, b);
    EXPECT_NE(a[0], a[1]);
    // The value's draw comes before the alpha's.
    Vesk::SeedRandom(7);
    // The two draws happen left to right, as declarators of one declaration are evaluated in
    // order. Reseeding afterwards lets Get meet the same two numbers.
    const int r_value = Vesk::Random(), r_alpha = Vesk::Random();
    Vesk::SeedRandom(7);
    const Copy c = Get(0);
    // A draw of 0 gives the start angle -30 and a draw of 32767 gives the end angle 30.
    EXPECT_NEAR(Degrees(c.m), -30.0f + r_value / 32767.0f * 60.0f, 1e-3);
    // The factor 3.0518509e-05 is 1 / 32767, so a random alpha loses at most one step of 0.1.
    EXPECT_FLOAT_EQ(c.alpha, 1.0f - r_alpha * 3.0518509e-05f * 0.1f);
}

TEST_F(BlurGroupTest, RandomTimeStepIsIntegerArithmetic)
{
    // With a step of 32767 the copy moves back by exactly the drawn number; float arithmetic
    // would round some of these products down by one.
    Channel(B::TIME, 2, B::RANDOM, B::LINEAR);
    // The Time block's step is stored under START.
    Int(B::ParamId(B::TIME, B::START), 32767);
    group->Evaluate(0);
    for (uint32_t seed = 1; seed < 300; ++seed) {
        Vesk::SeedRandom(seed);
        const int r = Vesk::Random();
        Vesk::SeedRandom(seed);
        // Even copy 0 moves, since a random step does not depend on the digit. The drawn number is
        // the first after seeding.
        ASSERT_EQ(Get(0, 100000).time, 100000 - r) << seed;
    }
}

TEST_F(BlurGroupTest, ChunksRoundTripByIdAndSkipOtherVersions)
{
    Channel(B::MOVE_Y, 5, B::KUBIC, B::LINEAR);
    Float(B::ParamId(B::MOVE_Y, B::END), 75.0f);
    std::unique_ptr<BlurGroup, Release> loaded(BlurGroup::Create(nullptr, 0));
    // The bound accepts IO_END as well as IO_OK, so a load that stops at the end of its data
    // passes.
    ASSERT_LE(Load(*loaded, Saved(*group)), IO_END);
    loaded->Evaluate(0);
    EXPECT_TRUE(loaded->IsEnabled());
    EXPECT_EQ(loaded->GetChannel(B::MOVE_Y).frames, 5);
    EXPECT_EQ(loaded->GetChannel(B::MOVE_Y).step_type, B::KUBIC);
    EXPECT_EQ(loaded->GetChannel(B::MOVE_Y).end, 75.0f);

    std::unique_ptr<BlurGroup, Release> other(BlurGroup::Create(nullptr, 0));
    const auto document = Document([&](ChunkWriterC& w) {
        w.begin_chunk(0x2000, 1); // "Enabled", of another version
        // The saved value is 1, because Channel switched the group on. If the chunk were read
        // despite its version, the other group would come out enabled.
        group->get_param(0)->save(&w);
        w.end_chunk();
    });
    ASSERT_LE(Load(*other, document), IO_END);
    other->Evaluate(0);
    EXPECT_FALSE(other->IsEnabled());
}
