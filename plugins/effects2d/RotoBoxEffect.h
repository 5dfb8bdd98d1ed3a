#pragma once

#include "plugins/effects2d/RotoEffect.h"

// Issues the six faces of a cube of half edge b as one GL_QUADS primitive, each face with its
// normal and the whole picture, wound counter-clockwise seen from outside.
void DrawBox(float b);

// "RotoBox": the picture on the six faces of a cube spinning in a perspective view. Its
// Attributes group adds a map-list file ("Maps") and a "Selection" among its regions, kept up to
// date by the refill handler; neither changes what is drawn.
class RotoBoxEffect : public RotoEffect
{
public:
    static constexpr ClassKeyC CLASS_ID{0x28DA139D, 0xA74B471F};

    RotoBoxEffect();
    PluginObjectC* create() override { return new RotoBoxEffect(); }
    EditableC* create_from(EditableC* source) override;
    ClassKeyC get_class_id() const override { return CLASS_ID; }
    const char* get_class_name() const override { return "RotoBox"; }

    int32_t GetSelection() const { return m_selection; }

private:
    explicit RotoBoxEffect(RotoBoxEffect* original) : RotoEffect(original) {}
    void ReadOwnParams(int32_t time) override;
    void Draw(GraphicsDeviceC* device, ImageImportableC* picture) override;

    int32_t m_selection = 0;
};
