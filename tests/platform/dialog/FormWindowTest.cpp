// The form window on SDL's offscreen driver: its hook hands the pointer's moves to the tooltip,
// which asks for the text of the control the pointer rests on.
#include "platform/dialog/DialogTemplate.h"
#include "platform/dialog/DialogWindow.h"
#include "platform/dialog/FormWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace platform;

namespace {

Form Fixture()
{
    Form form;
    form.title = "tips";
    form.width = 100;
    form.height = 40;
    auto add = [&](FormControlKind kind, int id, int x, int y, int width, int height) {
        FormControl control;
        control.kind = kind;
        control.id = id;
        control.x = x, control.y = y, control.width = width, control.height = height;
        control.text = "t";
        form.controls.push_back(control);
    };
    add(FormControlKind::Static, 10, 4, 4, 40, 8);
    add(FormControlKind::Edit, 5, 50, 4, 40, 12);
    add(FormControlKind::OwnerDrawn, 6, 4, 20, 40, 10);
    add(FormControlKind::GroupBox, 7, 2, 2, 96, 36); // around them all; the pointer passes through it
    return form;
}

// Rests the pointer on a point once the window stands; ends when a tip is asked for, or after a
// while.
class Resting : public FormHandler
{
public:
    Resting(float x, float y) : m_x(x), m_y(y) {}

    std::vector<int> asked;
    bool painted = false;

    void opened(Form&) override
    {
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.x = static_cast<int>(DialogUnitsToPixelsX(m_x));
        move.motion.y = static_cast<int>(DialogUnitsToPixelsY(m_y));
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_PushEvent(&move);
        m_start = SDL_GetTicks();
    }
    void clicked(Form&, int) override {}
    void focus_lost(Form&, int) override {}
    void closed(Form&) override { m_end = true; }
    bool ended() const override { return m_end || SDL_GetTicks() - m_start > 1000; }
    std::string tooltip(Form&, int id) override
    {
        asked.push_back(id);
        m_end = true;
        return "tip";
    }
    bool paint(Form&, int id, uint32_t& colour) override
    {
        painted |= id == 6;
        colour = 0x00FF00;
        return true;
    }

private:
    float m_x, m_y;
    uint32_t m_start = 0;
    bool m_end = false;
};

} // namespace

TEST(FormWindowTest, APointerRestingOnAControlAsksForItsTip)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(InitDisplay());
    const struct {
        float x, y;
        std::vector<int> asked;
    } cases[] = {
        {70, 10, {5}},  // the edit
        {20, 25, {6}},  // the owner-drawn area
        {20, 8, {}},    // a static text is no tool, and the group box lets the pointer through
        {95, 36, {}},   // inside the group box only
    };
    for (const auto& c : cases) {
        Form form = Fixture();
        Resting handler(c.x, c.y);
        ASSERT_TRUE(RunFormWindow(form, handler));
        EXPECT_EQ(handler.asked, c.asked) << c.x << "," << c.y;
        EXPECT_TRUE(handler.painted);
    }
}
