/*
 * Checks where ViewportC places a box of layout units in a window, for orthographic and
 * perspective projection. Each drawing test clears the window to a background colour, lets the
 * viewport set up OpenGL, draws or clears in a second colour, and compares the pixels read back
 * with an expected rectangle. One test uses only the viewport's pixel arithmetic and needs no
 * window.
 */
#include "kit/gl/DeviceWindowC.h"
#include "kit/gl/ViewportC.h"

#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* what;
    int window_w, window_h;
    // Both are given as left, top-of-list y, right and far y in layout units, with the smaller y
    // landing on the lower pixel row.
    Rect2C view, box;
    // Rows count from the bottom, as glReadPixels does. In the scaled-down case 200 units fit 100
    // pixels, so the box covers x 50 to 100 and y 20 to 60. Its middle half starts at 62.5 and 30
    // and measures 25 x 20.
    PixelRectC quad;  // where the middle half of the box lands, in window pixels
};

// Window size, view and box; the quad spans the middle half of the box in both projections.
const Case kCases[] = {
    {"one to one", 64, 48, {0, 0, 64, 48}, {0, 0, 32, 24}, {8, 6, 16, 12}},
    {"view scaled down", 100, 80, {0, 0, 200, 160}, {100, 40, 200, 120}, {62, 30, 25, 20}},
    {"box partly outside", 64, 64, {0, 0, 64, 64}, {32, 32, 96, 96}, {48, 48, 16, 16}},
    {"letterboxed", 100, 50, {0, 0, 100, 100}, {0, 0, 100, 100}, {37, 12, 25, 26}},
    {"view offset", 80, 80, {-40, -40, 40, 40}, {-40, 0, 0, 40}, {10, 50, 20, 20}},
};

constexpr unsigned char kQuad[3] = {255, 255, 0};
constexpr unsigned char kBack[3] = {0, 0, 64};

// Every pixel is the quad's colour inside the rectangle and the background outside; pixels on
// the rectangle's border may go either way.
void expect_quad_at(int w, int h, const PixelRectC& r, const char* what)
{
    std::vector<unsigned char> px(size_t(w) * h * 4);
    // Rows are read without padding, as the index computed below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // Mismatches are counted, so a wrong picture gives one failure instead of one per pixel.
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Skips two columns or rows at each side of the rectangle, across the whole window.
            // For {8, 6, 16, 12} these are columns 7, 8, 23 and 24 and rows 5, 6, 17 and 18. This
            // absorbs the rounding of edges that fall on half pixels.
            const bool edge = x == r.x || x == r.x + r.width - 1 || y == r.y || y == r.y + r.height - 1 ||
                              x == r.x - 1 || x == r.x + r.width || y == r.y - 1 || y == r.y + r.height;
            if (edge)
                continue;
            const bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            const unsigned char* want = inside ? kQuad : kBack;
            const unsigned char* got = &px[(size_t(y) * w + x) * 4];
            if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2])
                ++wrong;
        }
    EXPECT_EQ(wrong, 0) << what;
}

void clear_window(int w, int h)
{
    // glClear is limited by the scissor, which an earlier set_ortho may have left on, so it has to
    // go off first.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, w, h);
    // The byte colours are scaled to 0..1 so that the cleared pixels read back as the bytes in
    // kBack.
    glClearColor(kBack[0] / 255.0f, kBack[1] / 255.0f, kBack[2] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Takes half extents, so the quad is centred on the origin and measures 2 * half_w by 2 * half_h.
void draw_quad(float half_w, float half_h, float z)
{
    glColor3ub(kQuad[0], kQuad[1], kQuad[2]);
    glBegin(GL_QUADS);
    glVertex3f(-half_w, -half_h, z);
    glVertex3f(half_w, -half_h, z);
    glVertex3f(half_w, half_h, z);
    glVertex3f(-half_w, half_h, z);
    glEnd();
}

// The layout is set to the view itself, so the tables need only one rectangle for both.
ViewportC make_viewport(const Case& c)
{
    ViewportC vp;
    vp.set_layout(c.view);
    vp.set_view(c.view);
    vp.set_window_size(c.window_w, c.window_h);
    return vp;
}

} // namespace

TEST(Viewport, BothProjectionsPutTheQuadWhereTheBoxSays)
{
    for (const bool ortho : {true, false})
        for (const Case& c : kCases) {
            const std::string what = std::string(ortho ? "ortho, " : "perspective, ") + c.what;
            // Each case gets a new window, so OpenGL state from one case does not carry over to
            // the next.
            std::unique_ptr<DeviceWindowC> win(DeviceWindowC::create(DEVICE_MODE_WINDOWED, c.window_w, c.window_h, 0));
            ASSERT_TRUE(win);
            ViewportC vp = make_viewport(c);
            clear_window(c.window_w, c.window_h);
            // Whatever both matrices held before, the call replaces them.
            glMatrixMode(GL_MODELVIEW);
            glScalef(3, 3, 3);
            glMatrixMode(GL_PROJECTION);
            glTranslatef(0.5f, 0.5f, 0);
            // With the box's own proportions the perspective view is not stretched: the
            // scaled-down box gives 100 / 80 = 1.25.
            const float aspect = c.box.width() / c.box.height();
            if (ortho) {
                // The box spans -1 to 1 in both directions, so a quad with half extents of 0.5
                // fills its middle half.
                vp.set_ortho(c.box, -1, 1, 1, -1, -1, 1);
                draw_quad(0.5f, 0.5f, 0);
            } else {
                // A 90 degree field of view shows half-heights of 2 at depth 2: the quad is half the box.
                vp.set_perspective(c.box, 90, aspect, 1, 10);
                // The visible half-width at that depth is 2 * aspect, so a half-width of aspect
                // covers the middle half horizontally too.
                draw_quad(aspect, 1, -2);
            }
            expect_quad_at(c.window_w, c.window_h, c.quad, what.c_str());
            // The orthographic call leaves the scissor on and the perspective one leaves it off,
            // so code drawing afterwards has to expect either.
            EXPECT_EQ(bool(glIsEnabled(GL_SCISSOR_TEST)), ortho) << what;
            GLint mode = 0;
            glGetIntegerv(GL_MATRIX_MODE, &mode);
            EXPECT_EQ(mode, GL_MODELVIEW) << what;
        }
}

TEST(Viewport, OrthoScissorsClearsToTheBoxAndMapsLayoutStraight)
{
    const Case c = kCases[1];
    std::unique_ptr<DeviceWindowC> win(DeviceWindowC::create(DEVICE_MODE_WINDOWED, c.window_w, c.window_h, 0));
    ASSERT_TRUE(win);
    ViewportC vp = make_viewport(c);
    clear_window(c.window_w, c.window_h);
    // The 2D effects pass the box's own extent: layout units then land on the screen unchanged.
    vp.set_ortho(c.box, c.box.min.x, c.box.max.x, c.box.max.y, c.box.min.y, -1, 1);
    glClearColor(kQuad[0] / 255.0f, kQuad[1] / 255.0f, kQuad[2] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The box from 100, 40 to 200, 120 at half scale is 50 x 40 pixels starting at 50, 20. The
    // clear must not reach beyond it.
    expect_quad_at(c.window_w, c.window_h, {50, 20, 50, 40}, "scissored clear");

    // Clearing the window switches the scissor off and resets the viewport, so set_ortho has to be
    // called again before drawing.
    clear_window(c.window_w, c.window_h);
    vp.set_ortho(c.box, c.box.min.x, c.box.max.x, c.box.max.y, c.box.min.y, -1, 1);
    glColor3ub(kQuad[0], kQuad[1], kQuad[2]);
    // At half scale x 125 to 175 becomes 62.5 to 87.5, and y 60 to 100 becomes 30 to 50.
    glRectf(125, 60, 175, 100);
    expect_quad_at(c.window_w, c.window_h, {62, 30, 25, 20}, "layout rectangle");
}

TEST(Viewport, BoxPixelsAreClippedToTheViewAndEmptyForAnInvertedBox)
{
    ViewportC vp;
    vp.set_view({0, 0, 100, 100});
    vp.set_window_size(100, 50);  // letterboxed: the view is 50 x 50 pixels from x 25
    // The smaller of 100/100 and 50/100 sets the scale, 0.5. The view is then 50 pixels wide, and
    // half of the remaining 50 gives the left margin of 25.
    EXPECT_EQ(vp.get_view_pixels(), (PixelRectC{25, 0, 50, 50}));
    const struct {
        Rect2C box;
        PixelRectC pixels;
    } cases[] = {
        {{0, 0, 50, 50}, {25, 0, 25, 25}},
        {{-1000, -1000, 1000, 1000}, {25, 0, 50, 50}},
        {{50, 50, 0, 0}, {}},       // inverted
        {{200, 0, 300, 100}, {}},   // beside the view
        {{10, 10, 10, 90}, {}},     // no width
    };
    // The first box is 50 units at scale 0.5, so 25 pixels from the margin at 25. Boxes that cover
    // nothing give the all-zero rectangle, not a negative size.
    for (const auto& c : cases)
        EXPECT_EQ(vp.get_box_pixels(c.box), c.pixels) << c.box.min.x << "," << c.box.min.y;
}

TEST(Viewport, AnInvertedBoxDrawsNothing)
{
    std::unique_ptr<DeviceWindowC> win(DeviceWindowC::create(DEVICE_MODE_WINDOWED, 32, 32, 0));
    ASSERT_TRUE(win);
    ViewportC vp;
    vp.set_view({0, 0, 32, 32});
    vp.set_window_size(32, 32);
    clear_window(32, 32);
    const Rect2C inverted{30, 30, 2, 2};
    vp.set_ortho(inverted, inverted.min.x, inverted.max.x, inverted.max.y, inverted.min.y, -1, 1);
    // Yellow is also the colour of kQuad and differs from the background, so a clear or rectangle
    // that leaks through shows up as wrong pixels.
    glClearColor(1, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glRectf(-100, -100, 100, 100);
    // The perspective path is tried separately because it does not use the scissor to limit
    // drawing.
    vp.set_perspective(inverted, 60, 1, 1, 10);
    glRectf(-100, -100, 100, 100);
    // An empty rectangle has no inside, so the compared pixels must all still be background.
    expect_quad_at(32, 32, {}, "inverted box");
}
