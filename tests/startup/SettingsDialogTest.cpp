/*
 * Drives the settings dialog through its procedure without a real window: clicks and key presses
 * go in, and the tests read the control states, the dialog's result and the StartupState the
 * procedure fills. The fixture opens the dialog in its constructor, so each of its tests begins
 * with the defaults. The last test looks at the loading window's template instead, whose controls
 * are all disabled.
 */
#include "startup/ui/SettingsDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::DialogState;

namespace {

class SettingsDialogTest : public ::testing::Test {
protected:
    SettingsDialogTest()
        : proc(state, "https://maker.example/", [this](const char* a) { opened.push_back(a); }),
          dialog(SettingsDialogTemplate(nullptr, 0))
    {
        proc.init(dialog);
    }
    void click(int id) { platform::ClickControl(dialog, proc, id); }

    // Declared before proc, which is built from state and a callback that appends to opened;
    // members are constructed in this order and destroyed in reverse.
    StartupState state;
    std::vector<std::string> opened;
    SettingsDialogProc proc;
    DialogState dialog;
};

} // namespace

TEST_F(SettingsDialogTest, OpensWithFullscreenAndTheNineModes)
{
    EXPECT_EQ(dialog.title(), "Glimmerdusk");
    EXPECT_TRUE(dialog.checked(kFullscreenBox));
    EXPECT_TRUE(dialog.enabled(kResolutionList));
    EXPECT_EQ(dialog.items(kResolutionList),
              (std::vector<std::string>{"400 x 300", "512 x 384", "640 x 480", "800 x 600", "1024 x 768",
                                        "1152 x 864", "1280 x 960", "1280 x 1024", "1600 x 1200"}));
    // Counting from 0, entry 3 is 800 x 600.
    EXPECT_EQ(dialog.selection(kResolutionList), 3);
}

TEST_F(SettingsDialogTest, PlayUntouchedGivesFullscreen800x600)
{
    click(kPlayButton);
    EXPECT_TRUE(dialog.ended());
    EXPECT_EQ(dialog.result(), kPlayButton);
    EXPECT_TRUE(state.fullscreen);
    EXPECT_EQ(state.resolution_index, 3);
}

TEST_F(SettingsDialogTest, FullscreenBoxGreysTheListAndPlayGoesWindowed)
{
    // Entry 6 is 1280 x 960. Greying the list must not lose this choice: Play still stores 6 in
    // the windowed case.
    dialog.select(kResolutionList, 6);
    click(kFullscreenBox);
    EXPECT_FALSE(dialog.enabled(kResolutionList));
    click(kPlayButton);
    EXPECT_FALSE(state.fullscreen);
    EXPECT_EQ(state.resolution_index, 6);

    // Clicked a second time after Play has ended the dialog; the box still toggles and the list
    // follows it.
    click(kFullscreenBox);
    EXPECT_TRUE(dialog.enabled(kResolutionList));
}

TEST_F(SettingsDialogTest, ExitEscapeAndEnterEndAsTheirButtons)
{
    const struct {
        void (*press)(DialogState&, platform::DialogProc&);
        int result;
    } cases[] = {{platform::PressEscape, kExitButton}, {platform::PressEnter, kPlayButton}};
    for (const auto& c : cases) {
        StartupState fresh;
        // The empty address and null callback are enough here, since the web button is not
        // pressed.
        SettingsDialogProc p(fresh, "", nullptr);
        DialogState d(SettingsDialogTemplate(nullptr, 0));
        p.init(d);
        c.press(d, p);
        EXPECT_TRUE(d.ended());
        EXPECT_EQ(d.result(), c.result);
        // Enter acts as Play and copies the ticked box into the state. Escape acts as Exit and
        // leaves fullscreen false, although the box is still ticked.
        EXPECT_EQ(fresh.fullscreen, c.result == kPlayButton);
    }
    click(kExitButton);
    EXPECT_EQ(dialog.result(), kExitButton);
    EXPECT_FALSE(state.fullscreen);
}

TEST_F(SettingsDialogTest, WebButtonOpensTheAddressAndStaysOpen)
{
    click(kWebButton);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://maker.example/"}));
    EXPECT_FALSE(dialog.ended());
}

TEST(LoadingWindowTemplateTest, EveryControlIsDisabled)
{
    DialogState d(LoadingWindowTemplate(nullptr, 0));
    for (int id : {kFullscreenBox, kPlayButton, kExitButton, kWebButton, kResolutionList})
        EXPECT_FALSE(d.enabled(id)) << id;
    // The two templates differ in width by one unit, 330 against 329, so one cannot simply reuse
    // the other's size.
    EXPECT_EQ(LoadingWindowTemplate(nullptr, 0).width, 330);
    EXPECT_EQ(SettingsDialogTemplate(nullptr, 0).width, 329);
}
