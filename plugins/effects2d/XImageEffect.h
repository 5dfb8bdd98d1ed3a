#pragma once

#include "kit/core/KitValueTypes.h"
#include "plugins/effects2d/Effect2D.h"

#include <cstdint>
#include <vector>

class BlurGroup;
class BorderGroup;
class ImageImportableC;
class RenderStateGroup;

// One drawn copy: the picture quad's corners (0-3) and the border quad's outer corners (4-7),
// each bottom-left, bottom-right, upper-right, upper-left in layout units, and the copy's colour.
struct XImageCopy
{
    Vec2C points[8];
    RgbaC colour;
};

// "D-Irido": a picture as a textured quad in the composition, its corners shifted one by one,
// framed by a border, narrowed to a region of a map list and repeated as a trail of blur copies.
class XImageEffect : public Effect2D
{
public:
    static constexpr ClassKeyC CLASS_ID{0x18DA039D, 0xA74B471F};
    enum : int32_t { BORDER = 3, BLUR = 4 };
    // The blur copies drawn in one frame stop at this many, copies 0 to MAX_COPIES - 1: the count
    // is a product of six document values, and each copy is evaluated and drawn every frame.
    static constexpr int32_t MAX_COPIES = 4096;

    XImageEffect();
    PluginObjectC* create() override { return new XImageEffect(); }
    EditableC* create_from(EditableC* source) override;
    ClassKeyC get_class_id() const override { return CLASS_ID; }
    const char* get_class_name() const override { return "D-Irido"; }

    // Tests the outer quad of the first stored copy; false with none.
    bool hit_test(const Vec2C& point) override;
    void render(int32_t time, DeviceSetC* devices, TimeBaseC* time_base) override;
    Rect2C get_bbox() override { return m_box; }
    Xform2C get_transform() override { return m_transform; }

    const std::vector<XImageCopy>& GetCopies() const { return m_copies; }
    // The picture corners' texture coordinates of the last render.
    const Vec2C* GetTexCoords() const { return m_tex; }
    int32_t GetSelection() const { return m_selection; }

private:
    explicit XImageEffect(XImageEffect* original) : Effect2D(original) {}
    RenderStateGroup* render_group();
    BorderGroup* border_group();
    BlurGroup* blur_group();
    void Draw(GraphicsDeviceC* device, ImageImportableC* picture, ImportableC* maps);

    Xform2C m_transform;
    Rect2C m_box;
    int32_t m_selection = -1;
    std::vector<XImageCopy> m_copies;
    Vec2C m_tex[4];
};
