#pragma once

#include "plugins/effects2d/RotoEffect.h"

enum class SphereStyle { Fill, Lines, Points };

// Issues a sphere about the z axis: quad strips with normals and texture coordinates (Fill),
// rings and meridians (Lines) or poles and rings (Points). Changes no other state. Slices and
// stacks are not clamped; a sphere that would take more than MAX_SPHERE_CALLS primitives and
// vertices together is not drawn at all, so that no count can stall the frame.
void DrawSphere(SphereStyle style, double radius, int32_t slices, int32_t stacks);

// About two seconds of a frame on the software renderer.
constexpr double MAX_SPHERE_CALLS = 1 << 24;
// The primitives and vertices DrawSphere would issue for the counts, whatever their size.
double SphereCalls(SphereStyle style, int32_t slices, int32_t stacks);

// "RotoSphere": the picture wrapped around a sphere spinning in a perspective view.
class RotoSphereEffect : public RotoEffect
{
public:
    static constexpr ClassKeyC CLASS_ID{0x28DA139D, 0xA12B471F};
    enum : int32_t { MODE = DISTANCE + 1, SLICES, STACKS };

    RotoSphereEffect();
    PluginObjectC* create() override { return new RotoSphereEffect(); }
    EditableC* create_from(EditableC* source) override;
    ClassKeyC get_class_id() const override { return CLASS_ID; }
    const char* get_class_name() const override { return "RotoSphere"; }

private:
    explicit RotoSphereEffect(RotoSphereEffect* original) : RotoEffect(original) {}
    void ReadOwnParams(int32_t time) override;
    void Draw(GraphicsDeviceC* device, ImageImportableC* picture) override;

    int32_t m_mode = 0, m_slices = 0, m_stacks = 0;
};
