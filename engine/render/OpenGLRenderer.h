#pragma once
// The renderer on OpenGL 1.1 and the extensions the driver offers. It never owns a context: it
// draws into whichever one is current on the calling thread. One file per concern implements
// it: the capabilities, initial state and clears; the state setters; the draw paths; the shader
// programs; the multi-pass draws.

#include "engine/render/Renderer.h"

#include <cstdint>

namespace Vesk {

class DudaRenderContext;
struct GLDriverFacts;

class OpenGLRenderer : public Renderer {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    OpenGLRenderer(std::int32_t width, std::int32_t height) : Renderer(width, height) {}

    // From the current context's strings and limits.
    std::int32_t QueryCapabilities() override;
    // From facts given, so that any driver can be stood in for.
    std::int32_t QueryCapabilities(const GLDriverFacts& facts);

    // The default states, then the vertex array on, no model ambient, no line stipple and
    // normals normalised.
    void InitializeState() override;
    void SetBackgroundColor(const ColorRGB& color) override;

    // Each clear turns dithering off and scissors to its rectangle, and afterwards the scissor
    // test off and dithering on. The depth and stencil clears leave depth testing on and the
    // depth and stencil masks writable.
    void ClearColorBuffer(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    void ClearColorBuffer() override;
    void ClearDepthBuffer(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    void ClearDepthBuffer() override;
    void ClearStencilBuffer(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    void ClearStencilBuffer() override;
    void ClearBuffers(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    void ClearBuffers() override;

    // The thirteen setters. Light positions and directions are taken in the space of the
    // model-view matrix in force. A texture unit whose picture cannot be bound is disabled.
    void SetAlphaState(AlphaState* state) override;
    void SetCullState(CullState* state) override;
    void SetDitherState(DitherState* state) override;
    void SetFogState(FogState* state) override;
    void SetLightState(LightState* state) override;
    void SetMaterialState(MaterialState* state) override;
    void SetPolygonOffsetState(PolygonOffsetState* state) override;
    void SetShadeState(ShadeState* state) override;
    void SetTextureState(TextureState* state) override;
    void SetVertexColorState(VertexColorState* state) override;
    void SetWireframeState(WireframeState* state) override;
    void SetZBufferState(ZBufferState* state) override;
    void SetCgFXState(CgFXState* state) override;
    // Deletes the texture's OpenGL name and sets it to 0.
    void ReleaseTexture(Texture* texture) override;

    // With a render context in force: the mesh's drawing matrix multiplied onto the model-view
    // and published to the context, its arrays bound, and its effect states drawn from them.
    // Nothing without a context.
    void DrawTriMesh(TriMesh& mesh) override;
    void DrawScreenBuffer(const std::uint8_t* pixels) override;

    // Without the stencil capability, caster and plane once each; else the caster, then the
    // plane's pixels marked with the shadow's stencil value.
    void DrawPlanarShadow(PlanarShadow& node) override;
    // Without blend colour, plane and subject once each; within another reflection, plainly;
    // else the mirrored subject within the plane's pixels, the plane blended over it by the
    // reflectance, then the subject itself.
    void DrawPlanarReflection(PlanarReflection& node) override;
    // A specular pass, then a diffuse pass blending it in by the gloss texture's alpha.
    void DrawGlossMap(GlossMap& node) override;
    // Without dot3 bump, or within another bump map, the child once; else the bump pass and the
    // base pass multiplied into it.
    void DrawBumpMap(BumpMap& node) override;
    // The subject textured through the projector's frustum: on the highest free unit below 4,
    // or with a single unit on unit 0, which it does not claim.
    void DrawProjectedTexture(ProjectedTexture& node) override;

    // ARB vertex and fragment programs. A shader binds when its program-0 version is at most the
    // renderer's; it compiles at its first bind and stays compiled until released. Null unbinds.
    bool SupportsVertexProgram(const VertexShader* shader) const override;
    bool SupportsPixelProgram(const PixelShader* shader) const override;
    bool SetVertexProgram(VertexShader* shader) override;
    bool SetPixelProgram(PixelShader* shader) override;
    // Deletes the program and sets its id to 0; a current program is unbound and its target
    // switched off, so the fixed-function path draws again.
    void ReleaseProgram(Shader* shader) override;
    void SetVertexShaderConstants(ShaderConstants* constants, const Geometry* geometry) override;
    void SetPixelShaderConstants(ShaderConstants* constants, const Geometry* geometry) override;
    // Kinds 4 to 7 are matrices of four registers, rows first: projection x model-view,
    // model-view, the program matrix, projection (read from OpenGL at the call), in the form the
    // option picks: 0 plain, 1 transposed, 2 inverse, 3 inverse transposed, any other transposed.
    void GetShaderConstantValue(std::span<float> out, const Geometry* geometry, std::int32_t kind,
                                std::int32_t option) override;
    // Program local parameters from `first` on, four floats each.
    void SetVertexProgramLocals(std::int32_t first, const float* data, std::int32_t count);
    void SetPixelProgramLocals(std::int32_t first, const float* data, std::int32_t count);
    // Makes the shader's program name and hands OpenGL program 0's text.
    void LoadProgram(Shader& shader);

    // The source of shader-constant kind 6; the identity, as nothing sets it.
    float programMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

protected:
    ~OpenGLRenderer() override = default;

private:
    template <class T>
    bool SetProgram(T* shader, T*& current, std::int32_t version, std::uint32_t target);
    void SetShaderConstants(ShaderConstants* constants, const Geometry* geometry, std::uint32_t target);
    void SelectTextureUnit(std::int32_t unit);
    void DisableTextureUnit(std::int32_t unit);  // unless a multi-pass draw claimed it
    void ApplyTexture(std::int32_t unit, Texture& texture);
    void SetTextureParameters(const Texture& texture);
    void ApplyCombine(const Texture& texture);
    void BindMeshArrays(const TriMesh& mesh);
    // The mesh's effect states once, or once per pass of the current CgFX effect.
    void DrawPasses(DudaRenderContext& context, TriMesh& mesh);
    void Clear(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::uint32_t mask);
};

}  // namespace Vesk
