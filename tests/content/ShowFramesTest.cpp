// The show's pictures, checked on frames played offscreen at exact show times (30 frames a
// second, as a playback would draw them). Each segment's check names what that segment must show:
// its own shapes and colours, with the previous segment's content gone. Every check is also run on
// the frames of every other segment, where it must fail, so a late or wrong frame cannot pass.
// The frames are written to GD_FRAME_FOLDER for a person to look at. The checks and the shots
// they are run on are in the files ShowChecks.h names, part by part of the show.
#include "tests/content/ShowChecks.h"
#include "tests/content/ShowPlayback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace show_test {
namespace {

constexpr int kFps = 30;

// Every part's shots, in show order.
const std::vector<Shot> kShots = [] {
    std::vector<Shot> shots;
    for (const std::span<const Shot> part : {OpeningShots(), EffectShots(), ClosingShots()})
        shots.insert(shots.end(), part.begin(), part.end());
    return shots;
}();

// Where each segment animates: two frames half a second apart differ there.
struct Motion {
    const char* segment;
    int32_t ms;
    Rect where;
    double share;
};

const Motion kMotions[] = {
    {"plasma", 3000, kWhole, 0.5},
    {"scene", 35000, {200, 150, 240, 240}, 0.3},
    {"morph", 43500, {60, 130, 240, 240}, 0.1},
    {"mirror", 52000, {280, 160, 80, 150}, 0.1},
    {"flares", 57000, {220, 80, 200, 320}, 0.1},
    {"billboards", 59000, {220, 140, 200, 200}, 0.05},
    {"metaballs", 61000, {200, 160, 240, 160}, 0.1},
    {"trail", 63000, {160, 120, 320, 240}, 0.005},
    {"curves", 65000, {140, 100, 360, 280}, 0.02},
    {"curve morph", 66500, {140, 100, 360, 280}, 0.005},
    {"relief", 68500, {200, 180, 240, 200}, 0.05},
    {"spikes", 70500, {260, 180, 120, 120}, 0.1},
    {"RotoSphere", 74000, {220, 140, 200, 200}, 0.3},
    {"RotoBox", 78000, {220, 140, 200, 200}, 0.3},
    {"D-Irido", 81000, {220, 140, 200, 200}, 0.1},
    {"halls", 86000, kWhole, 0.3},
    {"stage", 96000, kWhole, 0.2},
    {"levels", 101000, {0, 150, 640, 180}, 0.1},
    {"terrain", 105000, kWhole, 0.3},
};

class ShowFrames : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::vector<int32_t> times;
        for (const Shot& shot : kShots)
            times.push_back(shot.ms);
        for (const Motion& motion : kMotions)
            times.insert(times.end(), {motion.ms, motion.ms + 500});
        std::vector<Frame> played;
        s_played = PlayShow(times, kFps, played, s_error);
        std::filesystem::create_directories(GD_FRAME_FOLDER);
        for (Frame& frame : played) {
            char name[32];
            std::snprintf(name, sizeof name, "/%07.3f.png", frame.ms / 1000.0);
            WritePng(frame, GD_FRAME_FOLDER + std::string(name));
            s_frames[frame.ms] = std::move(frame);
        }
    }
    static void TearDownTestSuite() { s_frames.clear(); }

    void SetUp() override { ASSERT_TRUE(s_played) << s_error; }

    static const Frame& At(int32_t ms) { return s_frames.at(ms); }

    static inline bool s_played = false;
    static inline std::string s_error;
    static inline std::map<int32_t, Frame> s_frames;
};

TEST_F(ShowFrames, EachShotShowsItsSegment)
{
    for (const Shot& shot : kShots) {
        Verdict v;
        shot.check(At(shot.ms), v);
        EXPECT_TRUE(v.Passed()) << shot.what << " at " << shot.ms << " ms:\n" << v.Failures();
    }
}

// Every check against every shot: it passes on its own segment's frames only. Printed as the
// table of checks x shots ('+' passes, '.' fails as it must, '!' passes where it must not).
TEST_F(ShowFrames, EachCheckFailsOnTheOtherSegmentsFrames)
{
    std::vector<const Shot*> checks;
    for (const Shot& shot : kShots)
        if (std::none_of(checks.begin(), checks.end(), [&](const Shot* c) { return c->check == shot.check; }))
            checks.push_back(&shot);
    std::size_t width = 0;
    for (const Shot* check : checks) width = std::max(width, std::strlen(check->what) + 1);
    // The shots' times head the columns, in seconds read downwards: hundreds, tens, units, tenths.
    std::string table;
    for (const int digit : {100000, 10000, 1000, 100}) {
        table += std::string(width, ' ');
        for (const Shot& shot : kShots)
            table += shot.ms >= digit || digit <= 1000 ? char('0' + shot.ms / digit % 10) : ' ';
        table += '\n';
    }
    for (const Shot* check : checks) {
        table += check->what;
        table += std::string(width - std::strlen(check->what), ' ');
        for (const Shot& shot : kShots) {
            Verdict v;
            check->check(At(shot.ms), v);
            const bool own = std::string(shot.segment) == check->segment;
            table += v.Passed() ? (own ? '+' : '!') : (own ? '-' : '.');
            EXPECT_TRUE(own || !v.Passed()) << check->what << " passes on " << shot.what << " at " << shot.ms << " ms";
        }
        table += '\n';
    }
    std::printf("%s", table.c_str());
}

TEST_F(ShowFrames, EachSegmentAnimates)
{
    for (const Motion& m : kMotions) {
        const double changed = Changed(At(m.ms), At(m.ms + 500), m.where, 8);
        EXPECT_GE(changed, m.share) << m.segment << " between " << m.ms << " and " << m.ms + 500 << " ms";
    }
}

// Checked before anything is drawn, so these cost no playing.
TEST(ShowPlayback, RefusesTimesOutsideTheShowAndRatesBelowOne)
{
    const struct {
        std::vector<int32_t> times;
        int fps;
    } cases[] = {{{-1}, kFps}, {{1000, 3600000}, kFps}, {{1000}, 0}};
    for (const auto& c : cases) {
        std::vector<Frame> frames;
        std::string error;
        EXPECT_FALSE(PlayShow(c.times, c.fps, frames, error)) << c.times.back() << " ms at " << c.fps;
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(frames.empty());
    }
}

} // namespace
} // namespace show_test
