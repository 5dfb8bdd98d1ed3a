#pragma once
// The effect that draws a Vesk scene as a layer: its "Scene" names a scene importable; each frame
// the scene is brought to the frame's time, a camera node picked by "Camera", a projection fitted
// to the effect's box through the kit's viewport, the terrain pages refined for that camera, and
// the scene drawn by the effect's renderer.
// The scene's exposed engine parameters appear as the effect's third and further groups.

#include "binding/VeskPlayerGroups.h"
#include "engine/core/Pointer.h"
#include "kit/core/EffectPluginC.h"

#include <memory>

class ViewportC;

namespace Vesk {

class Renderer;
class VeskSceneImporter;
class VidoZADOruzovuv;

class VeskPlayerEffect : public EffectPluginC {
public:
    static constexpr ClassKeyC CLASS_ID{0x0A492400, 0x53754F00};

    VeskPlayerEffect();
    ~VeskPlayerEffect() override;

    PluginObjectC* create() override { return new VeskPlayerEffect; }
    // An undo clone: no groups, no renderer, no scene.
    EditableC* create_from(EditableC* source) override;
    void copy(EditableC* other) override;
    void restore(EditableC* other) override;
    // Chunks 0x1000 (base part), 0x1500 (current time), 0x2000 and 0x3000 (the groups), version 1.
    uint32_t save(ChunkWriterC* writer) override;
    uint32_t load(ChunkReaderC* reader) override;

    int32_t get_group_count() override;
    ParamGroupC* get_group(int32_t i) override;
    ClassKeyC get_class_id() const override { return CLASS_ID; }
    const char* get_class_name() const override { return "Vesk Player"; }
    void set_default_file(int32_t time, FileHandleC* file) override;
    ParamC* get_default_param(int32_t kind) override;
    bool hit_test(const Vec2C& point) override;
    void initialize(int32_t reason, DeviceSetC* devices, TimeBaseC* timeBase) override;
    void render(int32_t time, DeviceSetC* devices, TimeBaseC* timeBase) override;
    Rect2C get_bbox() override { return m_box; }
    Xform2C get_transform() override { return m_transform; }

    Renderer* GetRenderer() const;
    // The scene importable behind "Scene" at the time (checked by class before it is taken), kept
    // as the effect's scene; null without one.
    VeskSceneImporter* ResolveScene(int32_t time);
    VeskSceneImporter* GetScene() const { return m_scene; }
    float GetPerspectiveAspect() const { return m_aspect; }
    int32_t GetCurrentTime() const { return m_time; }

private:
    explicit VeskPlayerEffect(VeskPlayerEffect* original);
    // Steps of the frame that run with the render context in force.
    void DrawScene(const Vec2C& size, int32_t camera, float seconds, ::ViewportC& viewport);

    VeskTransformGroup* m_transformGroup = nullptr;
    VeskAttributesGroup* m_attributesGroup = nullptr;
    float m_aspect = 1.0f;
    Xform2C m_transform;
    Rect2C m_box;
    int32_t m_time = 0;
    Pointer<VidoZADOruzovuv> m_renderer;
    VeskSceneImporter* m_scene = nullptr;
};

}  // namespace Vesk
