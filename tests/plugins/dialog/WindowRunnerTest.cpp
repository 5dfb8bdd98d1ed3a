// The layout dialog and the open-file dialog in real windows, on SDL's offscreen driver: keys and
// the close box reach the kit's rules as the viewer's would.
#include "platform/dialog/DialogWindow.h"
#include "plugins/dialog/DialogRunner.h"
#include "plugins/dialog/LayoutDialogs.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class WindowRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SDL reads this variable when its video subsystem starts, so it has to be set before
        // InitDisplay. The final 1 replaces a driver already named in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_TRUE(platform::InitDisplay());
    }

    static void Push(SDL_Event event)
    {
        // Events left over from an earlier case would reach the next dialog first, so the queue is
        // emptied before the one event goes in. SDL copies the event, so the address of the
        // parameter is enough.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_PushEvent(&event);
    }
    static SDL_Event Key(SDL_Keycode key)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        return event;
    }
};

} // namespace

TEST_F(WindowRunnerTest, KeysAndTheCloseBoxEndTheDialog)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    const struct {
        SDL_Event event;
        // The results are the numbers given after the button names in the call: 7 for "Go" by
        // Enter, 2 for "Stop" by Esc or the close box.
        int result;
    } cases[] = {{Key(SDLK_ESCAPE), 2}, {Key(SDLK_RETURN), 7}, {quit, 2}};
    for (const auto& c : cases) {
        int count = 15;
        uint32_t colour = 0;
        std::time_t when = 0;
        // The event is queued beforehand because ShowLayoutDialog returns only when the dialog has
        // ended.
        Push(c.event);
        EXPECT_EQ(ShowLayoutDialog("T", 200, 1, "si2(<b><b>)[hxct]",
                                   {"Text", 0, "Count", 0, 0, 40, &count, "%d", 0, 10, "Go", 0x10301, 7, "Stop", 0, 2,
                                    "Group", "Check", 0, &count, 0, 8, &colour, "Pick", 0, 50, "a\nb", &count, "When",
                                    0, "", 0, 80, &when}),
                  c.result);
    }
}

TEST_F(WindowRunnerTest, TheFileChooserCanBeCancelled)
{
    Push(Key(SDLK_ESCAPE));
    FileRequest request;
    request.filters = {{"PNG2 Image File (*.png)", "*.png"}, {"All Files (*.*)", "*.*"}};
    request.path = "/tmp/missing.png";
    // The starting text shows whether a cancelled chooser wrote to its output.
    std::string chosen = "unchanged";
    EXPECT_FALSE(WindowFileChooser().choose(request, chosen));
    EXPECT_EQ(chosen, "unchanged");
}

// Enter takes the colour the dialog stands on (the variable's, with the start flag), Esc cancels.
TEST_F(WindowRunnerTest, TheColourDialogAnswersOrIsCancelled)
{
    const struct {
        SDL_Keycode key;
        // The flags differ only in bit 0. With it (0x103) Enter gives back the incoming 0x405060,
        // without it (0x102) Enter gives 0.
        uint32_t flags;
        bool chosen;
        uint32_t colour;
    } cases[] = {{SDLK_RETURN, 0x103, true, 0x405060}, {SDLK_RETURN, 0x102, true, 0}, {SDLK_ESCAPE, 0x103, false, 0x405060}};
    for (const auto& c : cases) {
        platform::ColourRequest request;
        request.colour = 0x405060;
        request.flags = c.flags;
        Push(Key(c.key));
        EXPECT_EQ(WindowColourChooser().choose(request), c.chosen);
        EXPECT_EQ(request.colour, c.colour);
    }
}
