// The bindings' rules, run through the scripted runner: what a dialog shows when it opens, which
// clicks end it, and what it writes back.
#include "plugins/dialog/DialogRunner.h"
#include "plugins/dialog/LayoutDialogs.h"
#include "plugins/dialog/LayoutEngine.h"
#include "plugins/dialog/ScriptedRunner.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Script = ScriptedDialogRunner;

// Puts a runner in for one test.
struct RunnerInUse
{
    explicit RunnerInUse(DialogRunner* runner) { SetDialogRunner(runner); }
    ~RunnerInUse() { SetDialogRunner(nullptr); }
};

} // namespace

TEST(LayoutDialogTest, NumbersAreClampedIntoTheirRangeWhenTheDialogOpens)
{
    int count = 15;
    double scale = -3;
    int free = 99;
    Script runner;
    RunnerInUse in_use(&runner);
    ShowLayoutDialog("T", 200, 1, "idi",
                     {"Count", 0, 0, 40, &count, "%d", 0, 10, "Scale", 0, 0, 40, &scale, "%.2f", 0.5, 2.0, "Free", 0, 0,
                      40, &free, "%d", 0, 0});
    ASSERT_EQ(runner.shown.size(), 1u);
    const platform::Form& shown = runner.shown[0];
    EXPECT_EQ(shown.controls[1].text, "10");
    EXPECT_EQ(shown.controls[3].text, "0.50");
    EXPECT_EQ(shown.controls[5].text, "99"); // 0 to 0 is no range
    EXPECT_EQ(count, 10);
    EXPECT_EQ(scale, 0.5);
}

// The tooltip window asks for a tip's text when it falls due; controls without a binding have none.
TEST(LayoutDialogTest, TipsNameWhatABoundControlEdits)
{
    int count = 0, pick = 0, check = 0;
    double scale = 0, wide = 0;
    char text[8] = "";
    uint32_t colour = 0;
    std::time_t when = 0;
    DialogModel model;
    ASSERT_TRUE(BuildDialogModel("T", 200, 1, "sbiddiehcxt",
                                 {"Text", 0, "Go", 0, 1, "Count", 0, 0, 40, &count, "%d", 0, 10, "Scale", 0, 0, 40,
                                  &scale, "%.2f", 0.5, 2.0, "Wide", 0, 0, 40, &wide, "%.60f", 0.5, 2.0, "Free", 0, 0,
                                  40, &count, "%d", 0, 0, "Name", 0, 0, 40, text, 8, "Box", 0, &check, "Pick", 0, 40,
                                  "a\nb", &pick, 0, 8, &colour, "When", 0, "", 0, 80, &when},
                                 model));
    LayoutDialog dialog(model);
    ASSERT_TRUE(dialog.created());
    const struct {
        int id;
        const char* tip;
    } cases[] = {
        {200, ""}, // static text
        {1, ""},   // button
        {202, "Edit integer value in range [0,10]"},
        {204, "Edit double value in range [0.50,2.00]"},
        // The tip's buffer holds 80 characters, its end counted.
        {206, "Edit double value in range [0.5000000000000000000000000000000000000000000000000"},
        {208, "Edit integer value"},
        {210, "Edit a text value"},
        {211, "Check button"},
        {213, "Combo box selection"},
        {0xEF01, "Select the color from color dialog"},
        {215, "Select the date and time"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dialog.tooltip(dialog.form(), c.id), c.tip) << c.id;
}

// Ids of 200 or more never end the dialog, nor does a swatch, which stores the colour chosen in the
// colour dialog at once; only the close box, Esc and ids below 200 do.
TEST(LayoutDialogTest, OnlyIdsBelow200EndTheDialog)
{
    uint32_t colour = 0x123456;
    int checked = 0;
    const LayoutValues values = {"Far", 0, 300, "Near", 0, 7, 0, 10, &colour, "Box", 0, &checked};
    const struct {
        std::vector<Script::Step> steps;
        int result;
        uint32_t colour;
    } cases[] = {
        {{Script::click(300), Script::click(7)}, 7, 0x123456},
        {{Script::click(300), Script::click(0xEF01), Script::toggle(200)}, 2, 0xABCDEF},
        {{Script::close(), Script::click(7)}, 2, 0x123456},
    };
    for (const auto& c : cases) {
        colour = 0x123456;
        Script runner(c.steps);
        RunnerInUse in_use(&runner);
        ScriptedColourChooser chooser({0xABCDEF});
        SetColourChooser(&chooser);
        EXPECT_EQ(ShowLayoutDialog("T", 200, 1, "bbxh", values), c.result);
        SetColourChooser(nullptr);
        EXPECT_EQ(colour, c.colour);
    }
}

// The colour dialog starts from the variable's colour, fully open, with white custom colours;
// Cancel keeps the colour. The swatch is painted in the variable's colour.
TEST(LayoutDialogTest, ASwatchOpensTheColourDialog)
{
    uint32_t colour = 0x102030;
    DialogModel model;
    ASSERT_TRUE(BuildDialogModel("T", 200, 1, "x", {0, 8, &colour}, model));
    LayoutDialog dialog(model);
    ScriptedColourChooser chooser({std::nullopt, 0x405060});
    SetColourChooser(&chooser);
    dialog.opened(dialog.form());
    dialog.clicked(dialog.form(), 0xEF01);
    EXPECT_EQ(colour, 0x102030u);
    dialog.clicked(dialog.form(), 0xEF01);
    SetColourChooser(nullptr);
    EXPECT_EQ(colour, 0x405060u);
    EXPECT_FALSE(dialog.ended());
    ASSERT_EQ(chooser.requests.size(), 2u);
    EXPECT_EQ(chooser.requests[0].colour, 0x102030u);
    EXPECT_EQ(chooser.requests[0].flags, 0x103u);
    for (uint32_t custom : chooser.requests[0].custom)
        EXPECT_EQ(custom, 0xFFFFFFFFu);
    uint32_t painted = 0;
    EXPECT_TRUE(dialog.paint(dialog.form(), 0xEF01, painted));
    EXPECT_EQ(painted, 0x405060u);
    EXPECT_FALSE(dialog.paint(dialog.form(), 200, painted));
}

TEST(LayoutDialogTest, ACallbackCanEndTheDialogOnAnyId)
{
    Script runner({Script::click(300), Script::click(400)});
    RunnerInUse in_use(&runner);
    std::vector<int> seen;
    const int result = ShowLayoutDialogEx(
        "T", 200, 1, "bb",
        [&](LayoutDialog&, LayoutMessage message, int id, LayoutHeader& header) {
            seen.push_back(id);
            if (message == LayoutMessage::Click && id == 400) {
                header.end = true;
                header.closing_id = 400;
            }
        },
        {"a", 0, 300, "b", 0, 400});
    EXPECT_EQ(result, 400);
    EXPECT_EQ(seen, (std::vector<int>{0, 300, 400}));
}

TEST(LayoutDialogTest, BindingsWriteBackWhenTheDialogEnds)
{
    int pick = 0, check = 1, first = 1, second = 0, number = 3;
    double value = 1;
    char name[6] = "old";
    std::time_t when = 86400 * 365;
    Script runner({Script::select(201, 2), Script::toggle(202), Script::click(204), Script::type(206, "longer name"),
                   Script::type(208, "abc"), Script::type(210, "7.25"), Script::click(1)});
    RunnerInUse in_use(&runner);
    const int result =
        ShowLayoutDialog("T", 200, 1, "chrreidtb",
                         {"Pick", 0, 60, "zero\none\ntwo", &pick, "Check", 0, &check, "First", 0, &first, "Second", 0,
                          &second, "Name", 0, 0, 80, name, static_cast<int>(sizeof name), "N", 0, 0, 30, &number, "%d",
                          5, 10, "V", 0, 0, 30, &value, "%g", 0.0, 0.0, "When", 0, "yyyy", 0, 80, &when, "OK", 1, 1});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(runner.shown[0].controls[1].items, (std::vector<std::string>{"zero", "one", "two"}));
    EXPECT_EQ(pick, 2);
    EXPECT_EQ(check, 0);
    EXPECT_EQ(first, 0); // radio buttons of one run exclude each other
    EXPECT_EQ(second, 1);
    EXPECT_STREQ(name, "longe"); // cut to the buffer
    EXPECT_EQ(number, 5);        // no number reads as 0, then the range applies
    EXPECT_EQ(value, 7.25);
    EXPECT_EQ(when, 86400 * 365); // the picker's fields convert back to the same time
}

TEST(LayoutDialogTest, AMalformedLayoutShowsNothing)
{
    Script runner;
    RunnerInUse in_use(&runner);
    EXPECT_EQ(ShowLayoutDialog("T", 200, 1, "2(<b><b><b>)", {"a", 0, 1, "b", 0, 2, "c", 0, 3}), -1);
    EXPECT_TRUE(runner.shown.empty());
}

TEST(LayoutDialogTest, ADialogThatCannotBeShownSaysSo)
{
    Script runner;
    runner.unavailable = true;
    RunnerInUse in_use(&runner);
    std::vector<std::string> boxes;
    platform::SetMessageBoxObserver([&](const char* title, const char* text) { boxes.push_back(std::string(title) + ": " + text); });
    EXPECT_EQ(ShowLayoutDialog("Invalid path", 200, 1, "s", {"t", 0}), -1);
    platform::SetMessageBoxObserver({});
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error: Failed to create dialog 'Invalid path'"}));
}
