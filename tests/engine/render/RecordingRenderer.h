#pragma once
// A renderer that draws nothing and notes every setter and draw it is given, with the state or
// mesh it was handed, for tests of what geometry and effects ask of a renderer.

#include "engine/geometry/TriMesh.h"
#include "engine/render/CgFXState.h"
#include "engine/render/LightState.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureState.h"
#include "engine/render/ValueStates.h"

#include <string>
#include <vector>

namespace Vesk::Fixture {

class RecordingRenderer : public Renderer {
public:
    struct Call {
        std::string what;
        const Object* with;
        bool operator==(const Call&) const = default;
    };

    RecordingRenderer() : Renderer(64, 64) {}

    void SetAlphaState(AlphaState* s) override { Note("alpha", s); }
    void SetCullState(CullState* s) override { Note("cull", s); }
    void SetDitherState(DitherState* s) override { Note("dither", s); }
    void SetFogState(FogState* s) override { Note("fog", s); }
    void SetLightState(LightState* s) override { Note("light", s); }
    void SetMaterialState(MaterialState* s) override { Note("material", s); }
    void SetPolygonOffsetState(PolygonOffsetState* s) override { Note("polygon offset", s); }
    void SetShadeState(ShadeState* s) override { Note("shade", s); }
    void SetTextureState(TextureState* s) override { Note("texture", s); }
    void SetVertexColorState(VertexColorState* s) override { Note("vertex color", s); }
    void SetWireframeState(WireframeState* s) override { Note("wireframe", s); }
    void SetZBufferState(ZBufferState* s) override { Note("z-buffer", s); }
    void SetCgFXState(CgFXState* s) override { Note("cgfx", s); }
    void DrawTriMesh(TriMesh& mesh) override { Note("trimesh", &mesh); }

    // The names of the calls, in order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Call& c : calls) names.push_back(c.what);
        return names;
    }

    std::vector<Call> calls;

protected:
    void Note(const char* what, const Object* with) { calls.push_back({what, with}); }
};

}  // namespace Vesk::Fixture
