/*
 * Maps layout rectangles to window pixels and loads OpenGL projections to match. The fit of the
 * view into the window gives a scale and an offset; place uses them to turn a box into window
 * coordinates and clipped pixels, and load_projection sets the viewport, scissor and matrices from
 * those. View and window size must be set first: while either is empty the scale is 0 and no box
 * counts as visible.
 */
#include "kit/gl/ViewportC.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct FitC {
    double scale = 0, x = 0, y = 0;  // pixels per layout unit; window position of the view's minimum
};

FitC fit_view(const Rect2C& view, int width, int height)
{
    const double vw = double(view.max.x) - view.min.x, vh = double(view.max.y) - view.min.y;
    FitC fit;
    if (vw <= 0 || vh <= 0 || width <= 0 || height <= 0)
        return fit;
    // The smaller ratio keeps the whole view inside the window. A 4 x 3 view in a 1920 x 1080
    // window gets min(480, 360) = 360, so it is 1440 pixels wide and fit.x is 240.
    fit.scale = std::min(width / vw, height / vh);
    fit.x = (width - vw * fit.scale) * 0.5;
    fit.y = (height - vh * fit.scale) * 0.5;
    return fit;
}

int to_pixel(double v)
{
    return int(std::floor(v + 0.5));
}

} // namespace

struct ViewportC::PlacementC {
    double x0, y0, x1, y1;  // the box in window pixels, unclipped
    PixelRectC clip;        // the box's pixels within the view
};

void ViewportC::set_window_size(int width, int height)
{
    window_width_ = width;
    window_height_ = height;
}

PixelRectC ViewportC::get_view_pixels() const
{
    const FitC fit = fit_view(view_, window_width_, window_height_);
    if (fit.scale <= 0)
        return {};
    const int x0 = to_pixel(fit.x), y0 = to_pixel(fit.y);
    const int x1 = to_pixel(fit.x + (double(view_.max.x) - view_.min.x) * fit.scale);
    const int y1 = to_pixel(fit.y + (double(view_.max.y) - view_.min.y) * fit.scale);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool ViewportC::place(const Rect2C& box, PlacementC& out) const
{
    const FitC fit = fit_view(view_, window_width_, window_height_);
    out.x0 = fit.x + (double(box.min.x) - view_.min.x) * fit.scale;
    out.y0 = fit.y + (double(box.min.y) - view_.min.y) * fit.scale;
    out.x1 = fit.x + (double(box.max.x) - view_.min.x) * fit.scale;
    out.y1 = fit.y + (double(box.max.y) - view_.min.y) * fit.scale;
    const PixelRectC view = get_view_pixels();
    out.clip = {};
    // The negated comparisons also reject a box with a NaN edge.
    if (fit.scale <= 0 || !(out.x1 > out.x0) || !(out.y1 > out.y0))
        return false;
    const double cx0 = std::max<double>(view.x, out.x0), cy0 = std::max<double>(view.y, out.y0);
    const double cx1 = std::min<double>(view.x + view.width, out.x1);
    const double cy1 = std::min<double>(view.y + view.height, out.y1);
    if (!(cx1 > cx0) || !(cy1 > cy0))
        return false;
    // Rounding edges rather than sizes lets boxes that share an edge meet without gap or overlap.
    // A sliver whose two edges round to the same pixel is treated as invisible.
    const int x0 = to_pixel(cx0), y0 = to_pixel(cy0), x1 = to_pixel(cx1), y1 = to_pixel(cy1);
    if (x1 <= x0 || y1 <= y0)
        return false;
    out.clip = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

PixelRectC ViewportC::get_box_pixels(const Rect2C& box) const
{
    PlacementC p;
    place(box, p);
    return p.clip;
}

// The viewport is the box's visible part; the projection is widened by the part cut off, so the
// box keeps its full extent however much of it lies outside the window.
void ViewportC::load_projection(const Rect2C& box, bool ortho, const double f[6])
{
    PlacementC p;
    const bool visible = place(box, p);
    const PixelRectC& c = p.clip;
    glViewport(c.x, c.y, c.width, c.height);
    if (!visible) {
        // Nothing of the box is on screen: let nothing through, clears included.
        glScissor(0, 0, 0, 0);
        glEnable(GL_SCISSOR_TEST);
    } else if (ortho) {
        glScissor(c.x, c.y, c.width, c.height);
        glEnable(GL_SCISSOR_TEST);
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (visible) {
        // Clip space is 2 wide across the clipped viewport, hence the factor on the distance
        // between centres. A box from -100 to 300 clipped to 0..300 has centres 100 and 150: the
        // shift is -1/3 and the scale 4/3, so its right edge lands on 1 and its left on -5/3,
        // outside the viewport.
        const double bw = p.x1 - p.x0, bh = p.y1 - p.y0;
        const double bcx = (p.x0 + p.x1) * 0.5, bcy = (p.y0 + p.y1) * 0.5;
        const double ccx = c.x + c.width * 0.5, ccy = c.y + c.height * 0.5;
        glTranslated(2.0 * (bcx - ccx) / c.width, 2.0 * (bcy - ccy) / c.height, 0.0);
        glScaled(bw / c.width, bh / c.height, 1.0);
    }
    if (ortho)
        glOrtho(f[0], f[1], f[2], f[3], f[4], f[5]);
    else
        glFrustum(f[0], f[1], f[2], f[3], f[4], f[5]);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void ViewportC::set_perspective(const Rect2C& box, float fov, float aspect, float znear, float zfar)
{
    // The division by 360 halves the angle as it converts to radians: a fov of 90 gives tan 45° =
    // 1, so top equals znear.
    const double top = znear * std::tan(double(fov) * std::numbers::pi / 360.0), right = top * aspect;
    const double f[6] = {-right, right, -top, top, znear, zfar};
    load_projection(box, false, f);
}

void ViewportC::set_ortho(const Rect2C& box, float left, float right, float top, float bottom, float znear, float zfar)
{
    const double f[6] = {left, right, bottom, top, znear, zfar};
    load_projection(box, true, f);
}
