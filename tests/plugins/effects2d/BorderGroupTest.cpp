// The Border group: what Evaluate keeps while the border is off, and its chunks by id.
#include "kit/core/IntParamC.h"
#include "kit/core/KeyTrackC.h"
#include "kit/core/Vector2ParamC.h"
#include "plugins/effects2d/BorderGroup.h"
#include "tests/plugins/effects2d/Effects2DSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace effects2d_test;

namespace {

// Owners let go of a group through release(), never through delete.
struct Release
{
    void operator()(PluginObjectC* p) const { p->release(); }
};
using Group = std::unique_ptr<BorderGroup, Release>;

// The id must be one of the four shift parameters, since the cast is not checked.
Vector2ParamC* Shift(BorderGroup& g, int32_t id)
{
    return static_cast<Vector2ParamC*>(g.get_param(id));
}

} // namespace

TEST(BorderGroupTest, ParametersById)
{
    Group g(BorderGroup::Create(nullptr, 0));
    EXPECT_STREQ(g->get_name(), "Border");
    const char* names[] = {"Border", "Color", "Size", "UL Shift", "UR Shift", "BR Shift", "BL Shift"};
    ASSERT_EQ(g->get_param_count(), 7);
    // Ids are also positions in the list, so the names array is indexed by id.
    for (int32_t id = 0; id < 7; ++id)
        EXPECT_STREQ(g->get_param(id)->get_name(), names[id]);
    EXPECT_EQ(g->get_param(7), nullptr);
}

TEST(BorderGroupTest, OffKeepsTheConstructionValues)
{
    Group g(BorderGroup::Create(nullptr, 0));
    // The shift is set to something other than zero so that an Evaluate that read it while the
    // border is off would show up in shifts.
    Shift(*g, BorderGroup::UL_SHIFT)->set_val(0, {4, 5});
    g->Evaluate(1234);
    EXPECT_FALSE(g->enabled);
    EXPECT_EQ(g->color, RgbaC(0, 0, 0, 1));
    for (const Vec2C& s : g->shifts)
        EXPECT_EQ(s, Vec2C());
}

TEST(BorderGroupTest, KeyedOnReadsSizeAndShiftsIntoCornerOrder)
{
    Group g(BorderGroup::Create(nullptr, 0));
    auto* border = static_cast<IntParamC*>(g->get_param(BorderGroup::BORDER));
    KeyTrackC* track = KeyTrackC::create_new(KeyTrackC::TYPE_INT);
    // set_value takes a pointer to float even for a track of type int.
    const float on = 1.0f;
    track->add_key(0)->set_value(&on);
    border->set_track(track);
    // The parameter's plain value stays at its default, off. The border can come out enabled only
    // if Evaluate reads the animated value, here the single key at time 0, which still holds at
    // time 100.
    border->set_flags(border->get_flags() | ParamC::FLAG_ANIMATED);
    // Four different x values make any swap of corners visible. The parameters run UL, UR, BR, BL,
    // while shifts is indexed by the corner constants.
    Shift(*g, BorderGroup::UL_SHIFT)->set_val(0, {1, 0});
    Shift(*g, BorderGroup::UR_SHIFT)->set_val(0, {2, 0});
    Shift(*g, BorderGroup::BR_SHIFT)->set_val(0, {3, 0});
    Shift(*g, BorderGroup::BL_SHIFT)->set_val(0, {4, 0});
    g->Evaluate(100);
    EXPECT_TRUE(g->enabled);
    // Nothing set the size, so this is its default.
    EXPECT_EQ(g->size, 2);
    EXPECT_EQ(g->shifts[BorderGroup::BOTTOM_LEFT].x, 4);
    EXPECT_EQ(g->shifts[BorderGroup::BOTTOM_RIGHT].x, 3);
    EXPECT_EQ(g->shifts[BorderGroup::UPPER_RIGHT].x, 2);
    EXPECT_EQ(g->shifts[BorderGroup::UPPER_LEFT].x, 1);
    // GetShift takes a corner constant, not a parameter id, and reads the value for the given
    // time.
    EXPECT_EQ(g->GetShift(BorderGroup::BOTTOM_LEFT, 0).x, 4);
}

TEST(BorderGroupTest, ChunksRoundTripAndChunk8002HoldsBLShift)
{
    Group saved(BorderGroup::Create(nullptr, 0));
    Shift(*saved, BorderGroup::BL_SHIFT)->set_val(0, {7, 8});
    static_cast<IntParamC*>(saved->get_param(BorderGroup::SIZE))->set_val(0, 9);
    Group loaded(BorderGroup::Create(nullptr, 0));
    ASSERT_LE(Load(*loaded, Saved(*saved)), IO_END);
    // The loaded group is never evaluated: GetShift and GetSize read the parameters themselves, so
    // the stored values are compared directly.
    EXPECT_EQ(loaded->GetShift(BorderGroup::BOTTOM_LEFT, 0), Vec2C(7, 8));
    EXPECT_EQ(loaded->GetSize(0), 9);

    Group only(BorderGroup::Create(nullptr, 0));
    // A document with this single chunk ties the chunk id to its parameter. The round trip above
    // could not, as it would also pass if saving and loading shared a wrong mapping.
    ASSERT_LE(Load(*only, Document([&](ChunkWriterC& w) {
                  w.begin_chunk(0x8002, 2);
                  Shift(*saved, BorderGroup::BL_SHIFT)->save(&w);
                  w.end_chunk();
              })),
              IO_END);
    EXPECT_EQ(only->GetShift(BorderGroup::BOTTOM_LEFT, 0), Vec2C(7, 8));
    // The neighbouring corner must stay at zero, which rules out a load that goes to the wrong
    // shift.
    EXPECT_EQ(only->GetShift(BorderGroup::BOTTOM_RIGHT, 0), Vec2C());
}

TEST(BorderGroupTest, VersionOneChunksLoadNothing)
{
    Group saved(BorderGroup::Create(nullptr, 0));
    static_cast<IntParamC*>(saved->get_param(BorderGroup::SIZE))->set_val(0, 9);
    Group loaded(BorderGroup::Create(nullptr, 0));
    ASSERT_LE(Load(*loaded, Document([&](ChunkWriterC& w) {
                  // Border parameters are read from version 2 chunks. The 9 stored here under
                  // version 1 is passed over, and Size keeps its default of 2.
                  w.begin_chunk(0x7000, 1);
                  saved->get_param(BorderGroup::SIZE)->save(&w);
                  w.end_chunk();
              })),
              IO_END);
    EXPECT_EQ(loaded->GetSize(0), 2);
}
