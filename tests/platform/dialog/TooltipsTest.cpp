// When a dialog's tips show and hide, from the mouse messages its hook relays.
#include "platform/dialog/Tooltips.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// A message relayed at a time, or (with message 0) the window's timer at that time; then whose
// tip shows.
struct Event
{
    uint32_t message;
    int pointer;
    uint32_t at;
    int showing;
};

} // namespace

TEST(TooltipsTest, TheHookRelaysMovesAndButtonsButNotTheDoubleClick)
{
    for (uint32_t m = 0x1FF; m <= 0x206; ++m)
        EXPECT_EQ(IsRelayed(m), m >= 0x200 && m <= 0x205 && m != 0x203) << std::hex << m;
}

TEST(TooltipsTest, ATipShowsAfterThePointerRestsAndHidesAsItShould)
{
    constexpr int kNone = Tooltips::kNone;
    const std::vector<std::vector<Event>> cases = {
        // Rest on a tool: the tip shows after the delay and pops after its time.
        {{kMouseMove, 5, 1000, kNone}, {0, 5, 1499, kNone}, {0, 5, 1500, 5}, {0, 5, 6499, 5}, {0, 5, 6500, kNone},
         {0, 5, 9000, kNone}},
        // Moving before the delay starts it again; moving after the tip shows keeps it.
        {{kMouseMove, 5, 1000, kNone}, {kMouseMove, 5, 1400, kNone}, {0, 5, 1800, kNone}, {0, 5, 1900, 5},
         {kMouseMove, 5, 2000, 5}},
        // A press hides it until the pointer leaves the tool; on another tool it starts afresh.
        {{kMouseMove, 5, 0, kNone}, {0, 5, 600, 5}, {kLeftDown, 5, 700, kNone}, {0, 5, 2000, kNone},
         {kMouseMove, 6, 2100, kNone}, {0, 6, 2600, 6}},
        // A double click is not relayed, so the tip stays.
        {{kMouseMove, 5, 0, kNone}, {0, 5, 600, 5}, {kLeftDoubleClick, 5, 700, 5}},
        // Leaving the tool, even where no message is relayed, hides the tip.
        {{kMouseMove, 5, 0, kNone}, {0, 5, 600, 5}, {0, kNone, 700, kNone}, {0, 5, 800, kNone}, {0, 5, 1300, 5}},
        // Controls that are not tools never tip.
        {{kMouseMove, 9, 0, kNone}, {0, 9, 5000, kNone}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        Tooltips tips;
        tips.add_tool(5);
        tips.add_tool(6);
        for (const Event& e : cases[i]) {
            if (e.message)
                tips.relay(e.message, e.pointer, e.at);
            else
                tips.tick(e.pointer, e.at);
            EXPECT_EQ(tips.showing(), e.showing) << "case " << i << " at " << e.at;
        }
    }
}

TEST(TooltipsTest, ATipWithNoTextStaysAway)
{
    Tooltips tips;
    tips.add_tool(5);
    tips.relay(kMouseMove, 5, 0);
    EXPECT_TRUE(tips.tick(5, 500)); // due: the text is asked for
    tips.withdraw();
    EXPECT_FALSE(tips.tick(5, 2000));
    EXPECT_EQ(tips.showing(), Tooltips::kNone);
}
