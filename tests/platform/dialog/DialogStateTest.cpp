/*
 * Drives a dialog's state without a window, through clicks, Enter, Escape and list changes. Each
 * test builds its dialog from the same template, and a recording handler collects the command ids
 * that the input functions send, so the tests can check both the state and what the dialog's owner
 * was told.
 */
#include "platform/dialog/DialogState.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// One control for each click outcome: a check box, an enabled default button, a disabled button
// and a list.
DialogTemplate Fixture()
{
    DialogTemplate d;
    d.title = "t";
    d.controls = {
        {ControlKind::CheckBox, 10, 0, 0, 1, 1, "box", false, nullptr, 0},
        {ControlKind::DefaultPushButton, 1, 0, 0, 1, 1, "ok", false, nullptr, 0},
        {ControlKind::PushButton, 20, 0, 0, 1, 1, "off", true, nullptr, 0},
        {ControlKind::ComboBox, 30, 0, 0, 1, 1, "", false, nullptr, 0},
    };
    return d;
}

struct Recorder : DialogProc {
    std::vector<int> commands;
    void init(DialogState&) override {}
    void command(DialogState&, int id) override { commands.push_back(id); }
};

} // namespace

TEST(DialogStateTest, ClicksSendTheControlsCommands)
{
    DialogState dialog(Fixture());
    Recorder proc;
    ClickControl(dialog, proc, 10); // auto check box: toggles, then tells
    EXPECT_TRUE(dialog.checked(10));
    ClickControl(dialog, proc, 20); // disabled
    ClickControl(dialog, proc, 30); // a list sends no command
    ClickControl(dialog, proc, 99); // no such control
    ClickControl(dialog, proc, 1);
    // Five clicks give two commands; the disabled, list and unknown ids must add nothing.
    EXPECT_EQ(proc.commands, (std::vector<int>{10, 1}));
}

TEST(DialogStateTest, EnterPressesTheDefaultButtonOnlyWhileEnabledAndEscapeCancels)
{
    DialogState dialog(Fixture());
    Recorder proc;
    PressEnter(dialog, proc);
    dialog.enable(1, false);
    PressEnter(dialog, proc);
    PressEscape(dialog, proc);
    // Only the first Enter counts, because the default button was disabled before the second.
    // Escape doesn't depend on that button.
    EXPECT_EQ(proc.commands, (std::vector<int>{kCommandOk, kCommandCancel}));
}

TEST(DialogStateTest, ListSelectionStaysWithinItsItems)
{
    DialogState dialog(Fixture());
    // Inserting at 0 pushes earlier items down, so b then a gives a, b; index 9 is past those two
    // and c goes last.
    dialog.insert_item(30, 0, "b");
    dialog.insert_item(30, 0, "a");
    dialog.insert_item(30, 9, "c"); // past the end appends
    EXPECT_EQ(dialog.items(30), (std::vector<std::string>{"a", "b", "c"}));
    dialog.select(30, 2);
    EXPECT_EQ(dialog.selection(30), 2);
    // With three items the last index is 2, so 3 clears the selection to -1 instead of keeping the
    // old one.
    dialog.select(30, 3);
    EXPECT_EQ(dialog.selection(30), -1);
    EXPECT_EQ(dialog.selection(99), -1);
    EXPECT_TRUE(dialog.items(99).empty());
}
