/*
 * Runs small dialogs on SDL video drivers picked through the environment, and checks how they end,
 * whether they can be seen and what happens when no display comes up. SDL reads SDL_VIDEODRIVER
 * when its video subsystem starts, so a case that needs another driver shuts the subsystem down
 * before it sets the variable. The modal case queues its input before the dialog runs, because
 * that call does not come back until the dialog ends.
 */
#include "platform/dialog/DialogWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;

namespace {

DialogTemplate Fixture()
{
    DialogTemplate d;
    d.title = "test";
    d.width = 100;
    d.height = 40;
    d.controls = {
        {ControlKind::DefaultPushButton, kCommandOk, 5, 5, 40, 14, "ok", false, nullptr, 0},
        {ControlKind::CheckBox, 7, 5, 25, 40, 10, "box", false, nullptr, 0},
        {ControlKind::ComboBox, 8, 50, 5, 40, 60, "", false, nullptr, 0},
    };
    return d;
}

// Ends the dialog with the command it gets, after counting frames it survived.
struct EndOnCommand : DialogProc {
    // Control 8 is the fixture's combo box; the item goes in first so that index 0 exists when it
    // is selected.
    void init(DialogState& d) override { d.insert_item(8, 0, "one"); d.select(8, 0); }
    void command(DialogState& d, int id) override { d.end(id); }
};

class DialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
};

SDL_Event Key(SDL_Keycode key)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

} // namespace

TEST_F(DialogWindowTest, KeysAndCloseEndTheModalDialog)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    const struct {
        SDL_Event event;
        int result;
    } cases[] = {{Key(SDLK_RETURN), kCommandOk}, {Key(SDLK_KP_ENTER), kCommandOk},
                 {Key(SDLK_ESCAPE), kCommandCancel}, {quit, kCommandCancel}};
    ASSERT_TRUE(InitDisplay());
    for (const auto& c : cases) {
        // Events left over from the previous dialog would reach the next one: a stale Return could
        // end the Escape case with kCommandOk.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Event event = c.event;
        SDL_PushEvent(&event);
        EndOnCommand proc;
        EXPECT_EQ(RunModalDialog(Fixture(), proc), c.result);
    }
}

TEST_F(DialogWindowTest, ModelessDialogDrawsUntilClosed)
{
    ModelessDialog dialog;
    ASSERT_TRUE(dialog.open(Fixture()));
    dialog.state()->set_title("other");
    for (int i = 0; i < 3; ++i)
        dialog.pump();
    dialog.close();
    EXPECT_EQ(dialog.state(), nullptr);
}

// The drivers SDL falls back to when no server answers draw nowhere: nobody could see a dialog.
TEST_F(DialogWindowTest, OnlyAServersDisplayIsSeen)
{
    const struct {
        const char* driver;
        bool seen;
    } cases[] = {{"offscreen", false}, {"dummy", false}, {"x11", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        setenv("SDL_VIDEODRIVER", c.driver, 1);
        ASSERT_TRUE(InitDisplay()); // the tests run under an X server
        EXPECT_EQ(DisplayIsSeen(), c.seen);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_FALSE(DisplayIsSeen()); // nothing brought up
}

TEST_F(DialogWindowTest, NoDisplayMeansNoDialog)
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO); // from an earlier case run in this process
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // With no server named, the x11 driver cannot start. The variable stays unset for the rest of
    // the process, so the case above, which needs a server, has to run earlier.
    unsetenv("DISPLAY");
    EndOnCommand proc;
    EXPECT_EQ(RunModalDialog(Fixture(), proc), -1);
    ModelessDialog dialog;
    EXPECT_FALSE(dialog.open(Fixture()));
}
