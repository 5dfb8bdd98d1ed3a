#pragma once
// The engine's drawing interface as scene nodes and geometry see it: the surface's position and
// size, the background colour, the current camera, the capability and pass flags the OpenGL
// renderer fills in, and the draw entry point. Every renderer that exists is in one process-wide
// list, so an object owning a graphics resource can have every renderer release it when it dies.
// Renderers are never stored in a scene stream.

#include "engine/core/Object.h"
#include "engine/render/RenderState.h"
#include "foundation/ColorRGB.h"

#include <cstdint>
#include <span>

namespace Vesk {

class AlphaState;
class BumpMap;
class GlossMap;
class PlanarReflection;
class PlanarShadow;
class ProjectedTexture;
class Camera;
class CgFXState;
class CullState;
class DitherState;
class FogState;
class Geometry;
class LightState;
class MaterialState;
class Particles;
class PixelShader;
class Shader;
class ShaderConstants;
class PolygonOffsetState;
class Polyline;
class Polypoint;
class ScreenPolygon;
class ShadeState;
class Spatial;
class Texture;
class TextureState;
class TriMesh;
class VertexColorState;
class VertexShader;
class WireframeState;
class ZBufferState;

class Renderer : public Object {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    Renderer() : Renderer(0, 0) {}
    Renderer(std::int32_t width, std::int32_t height);

    void Load(Stream&, StreamLink&) override {}
    void Link(Stream&, StreamLink&) override {}
    bool Register(Stream&) override { return false; }
    void Save(Stream&) const override {}
    std::int32_t GetDiskUsed() const override { return 0; }
    std::int32_t GetMemoryUsed() const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    Object* GetObjectByName(const char* name) override;
    void GetAllObjectsByName(const char* name, std::vector<Object*>& found) override;

    // Negative positions and sizes that are not positive change nothing. A new size reaches the
    // camera through its resize hook.
    virtual void SetPosition(std::int32_t x, std::int32_t y);
    virtual void Resize(std::int32_t width, std::int32_t height);
    virtual void SetViewport(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    virtual bool BeginScene() { return true; }
    virtual void EndScene() {}
    // Applies the default state of every type, unless the states are locked.
    virtual void InitializeState();
    virtual void SetBackgroundColor(const ColorRGB& color) { m_background = color; }
    // Presents the frame; nothing here, as the device presents it.
    virtual void DisplayBackBuffer() {}
    // The clears: a rectangle in window coordinates, or the renderer's whole surface from (0, 0).
    // They clear nothing here.
    virtual void ClearColorBuffer(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
    virtual void ClearColorBuffer() {}
    virtual void ClearDepthBuffer(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
    virtual void ClearDepthBuffer() {}
    virtual void ClearStencilBuffer(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
    virtual void ClearStencilBuffer() {}
    virtual void ClearBuffers(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
    virtual void ClearBuffers() {}
    // Draws width x height pixels of 3 bytes in blue, green, red order, top row first; nothing here.
    virtual void DrawScreenBuffer(const std::uint8_t*) {}
    // Draws the scene from its root through the current camera; nothing without a camera.
    virtual void DrawScene(Spatial& scene);
    // Frees the graphics resource of a texture that is going away.
    virtual void ReleaseTexture(Texture* texture);
    // Bind a program, null unbinding it; false when the renderer cannot run it, as here.
    virtual bool SetVertexProgram(VertexShader*) { return false; }
    virtual bool SetPixelProgram(PixelShader*) { return false; }
    virtual bool SupportsVertexProgram(const VertexShader*) const { return false; }
    virtual bool SupportsPixelProgram(const PixelShader*) const { return false; }
    // Frees the compiled program of a shader that is going away or must compile again.
    virtual void ReleaseProgram(Shader*) {}
    // Loads each constant into the current program's local parameters, after filling those of
    // kinds 0 to 21 from the engine's state; nothing here.
    virtual void SetVertexShaderConstants(ShaderConstants*, const Geometry*) {}
    virtual void SetPixelShaderConstants(ShaderConstants*, const Geometry*) {}
    // The value of a constant of kind 0 to 21 for the geometry, into as many of `out`'s floats as
    // it holds (the matrix kinds fill four registers); any other kind writes nothing. Light i is
    // entry `option` of the geometry's light state. Camera kinds write nothing without a camera.
    virtual void GetShaderConstantValue(std::span<float> out, const Geometry* geometry, std::int32_t kind,
                                        std::int32_t option);

    // Fills the capability fields from the driver and returns the vertex-program version; the
    // base has no driver, so every capability stays 0.
    virtual std::int32_t QueryCapabilities() { return 0; }

    // The render-state setters, one per state type; a renderer that draws turns each state into
    // its own calls. The state is null where its type has none.
    virtual void SetAlphaState(AlphaState*) {}
    virtual void SetCullState(CullState*) {}
    virtual void SetDitherState(DitherState*) {}
    virtual void SetFogState(FogState*) {}
    virtual void SetLightState(LightState*) {}
    virtual void SetMaterialState(MaterialState*) {}
    virtual void SetPolygonOffsetState(PolygonOffsetState*) {}
    virtual void SetShadeState(ShadeState*) {}
    virtual void SetTextureState(TextureState*) {}
    virtual void SetVertexColorState(VertexColorState*) {}
    virtual void SetWireframeState(WireframeState*) {}
    virtual void SetZBufferState(ZBufferState*) {}
    virtual void SetCgFXState(CgFXState*) {}

    // The draws each geometry kind ends its Draw with, after its states are applied. A mesh
    // draws through its effect chain, which the renderer runs once its arrays are bound.
    virtual void DrawTriMesh(TriMesh&) {}
    virtual void DrawPolyline(Polyline&) {}
    virtual void DrawPolypoint(Polypoint&) {}
    virtual void DrawScreenPolygon(ScreenPolygon&) {}
    virtual void DrawParticles(Particles&) {}
    // The multi-pass draws of the nodes that take their subjects over; nothing here.
    virtual void DrawPlanarShadow(PlanarShadow&) {}
    virtual void DrawPlanarReflection(PlanarReflection&) {}
    virtual void DrawGlossMap(GlossMap&) {}
    virtual void DrawBumpMap(BumpMap&) {}
    virtual void DrawProjectedTexture(ProjectedTexture&) {}

    // Counted assignment; returns the camera it replaced.
    Pointer<Camera> SetCamera(Camera* camera);
    Pointer<Camera> GetCamera() const;

    std::int32_t GetX() const { return m_x; }
    std::int32_t GetY() const { return m_y; }
    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    std::int32_t GetArea() const { return m_width * m_height; }
    const ColorRGB& GetBackgroundColor() const { return m_background; }

    // The next renderer of the process-wide list (newest first); null at its end.
    static Renderer* GetFirst();
    Renderer* GetNextRenderer() const { return m_nextRenderer; }

    // Capabilities, set when the OpenGL renderer queries them.
    std::uint8_t multitexture = 0;
    std::uint8_t separateSpecular = 0;
    std::uint8_t blendColor = 0;
    std::uint8_t stencil = 0;
    std::uint8_t borderClamp = 0;
    std::uint8_t envAdd = 0;
    std::uint8_t envCombine = 0;
    std::uint8_t dot3 = 0;
    std::uint8_t dot3Bump = 0;
    std::int32_t vertexProgramVersion = 0;
    std::int32_t pixelProgramVersion = 0;
    // Pass flags of the multi-pass draws.
    std::uint8_t statesLocked = 0;
    std::uint8_t reflecting = 0;
    std::uint8_t reflectionPass = 0;
    std::uint8_t skipAlpha = 0;
    std::uint8_t skipTexture = 0;
    std::int32_t lightMode = 0;  // 0 normal, 1 lighting off, 2 ambient and diffuse off, 3 specular off
    BumpMap* bumpNode = nullptr;
    CgFXState* currentCgFX = nullptr;
    PixelShader* currentPixelProgram = nullptr;
    VertexShader* currentVertexProgram = nullptr;
    std::uint32_t textureUnitMask = 0;  // bit u: unit u claimed by a multi-pass draw
    std::int32_t textureUnitCount = 0;

protected:
    ~Renderer() override;

private:
    void StoreSize(std::int32_t width, std::int32_t height);

    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::int32_t m_width;
    std::int32_t m_height;
    ColorRGB m_background{1.0f, 1.0f, 1.0f};
    Pointer<Camera> m_camera;
    Renderer* m_nextRenderer = nullptr;
};

// Renderer::ReleaseTexture and Renderer::ReleaseProgram on every renderer of the list, in list
// order.
void ReleaseTextureInAllRenderers(Texture* texture);
void ReleaseProgramInAllRenderers(Shader* shader);

// The programs and the texture names of a whole subtree released, so that they load again: the
// ids of a context that was made again name nothing.
void ReleaseScenePrograms(Renderer& renderer, Spatial* spatial);
void ReleaseSceneTextures(Renderer& renderer, Spatial* spatial);

// The setter of every type in type order with the entry of that type (an entry of another class
// goes as null); nothing while the states are locked, and neither the alpha nor the texture
// setter while the renderer skips that type.
void ApplyRenderStates(Renderer& renderer, const RenderStateArray& states);

// The geometry's vertex and pixel programs bound, or both unbound for no geometry.
void BindGeometryShaders(Renderer& renderer, Geometry* geometry);
// The geometry's own constant copies uploaded, only while both its shaders are the current
// programs (a missing shader matching no current program).
void UploadGeometryShaderConstants(Renderer& renderer, Geometry* geometry);
// The polygon's mesh's programs and states, once collapsed, then the polygon's draw.
void DrawScreenPolygonWithStates(Renderer& renderer, ScreenPolygon& polygon);

// Texture units claimed by multi-pass draws, which the texture setter leaves alone. A unit below
// 0 claims the highest free one of the renderer's units (at most 4); a given unit must be one
// of them and free. Returns the unit, or -1.
std::int32_t ClaimTextureUnit(std::int32_t unit, Renderer& renderer);
void ReleaseTextureUnit(Renderer& renderer, std::int32_t unit);
inline bool IsTextureUnitClaimed(const Renderer& renderer, std::int32_t unit)
{
    return unit >= 0 && unit < 32 && (renderer.textureUnitMask >> unit & 1u) != 0;
}

}  // namespace Vesk
