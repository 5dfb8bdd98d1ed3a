#pragma once

#include "kit/core/KitValueTypes.h"

// Rectangle in window pixels, origin at the bottom-left corner.
struct PixelRectC {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRectC&) const = default;
};

// The graphics device's viewport (interface kind 0x3000002). Layout units map to window pixels
// with y growing upwards; the view rectangle is fitted into the window keeping its aspect and
// centred (see docs/viewport.md).
class ViewportC {
public:
    void set_layout(const Rect2C& layout) { layout_ = layout; }
    void set_view(const Rect2C& view) { view_ = view; }
    const Rect2C& get_layout() const { return layout_; }
    const Rect2C& get_view() const { return view_; }

    // The device tells the viewport its client area in pixels.
    void set_window_size(int width, int height);

    // Loads a projection placed so that its view lies where the box lies on the screen, clips
    // drawing to the box and loads the identity into the modelview matrix. Field of view in
    // degrees, vertical.
    void set_perspective(const Rect2C& box, float fov, float aspect, float znear, float zfar);
    // The same with an orthographic projection; also scissors to the box's screen area.
    void set_ortho(const Rect2C& box, float left, float right, float top, float bottom, float znear, float zfar);

    // Where the view lies in the window.
    PixelRectC get_view_pixels() const;
    // The part of the view's pixels that the box covers; empty for a box that is inverted or
    // lies outside the view.
    PixelRectC get_box_pixels(const Rect2C& box) const;

private:
    struct PlacementC;
    bool place(const Rect2C& box, PlacementC& out) const;
    void load_projection(const Rect2C& box, bool ortho, const double frustum[6]);

    Rect2C layout_;
    Rect2C view_;
    int window_width_ = 0;
    int window_height_ = 0;
};
