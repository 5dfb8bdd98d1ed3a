#pragma once
// A child drawn with a dot-product bump pass (each vertex's colour the light's direction in the
// vertex's tangent space, dotted with a normal map), then multiplied by an unlit base pass with
// its own textures. The light vectors go to a container of the bump map's own, so the mesh's
// colours stay as they are for the base pass.

#include "engine/core/Light.h"
#include "engine/nodes/MultiPassNode.h"
#include "engine/render/TextureState.h"
#include "engine/render/ValueStates.h"

namespace Vesk {

class TriMesh;

class BumpMap final : public MultiPassNode<BumpMap> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }
    static constexpr std::int32_t VALUE_BYTES = 1;

    BumpMap() = default;
    // The normal map combines DOT3_RGB of itself and the vertex colour. The plain texture state
    // holds it alone; the modulated one adds, on units 1 and 2, textures without pictures that
    // modulate by the light's diffuse colour and add its ambient one (units without a picture
    // are off, so they take no effect). The alpha state multiplies the base pass into the frame.
    BumpMap(Spatial* child, Texture* normalMap, Light* light, bool modulated);

    void Draw(Renderer& renderer) override;
    // The child's world bound.
    void UpdateWorldBound() override;

    // One colour per vertex of the mesh: the light's direction in the vertex's tangent space,
    // mapped from [-1, 1] to [0, 1]; (0, 0, 1) where the triangle or its texture mapping is
    // degenerate. False, computing nothing, without normals, texture coordinates of set 0 or
    // colours, or for a light that is neither directional, point nor spot.
    bool ComputeLightVectors(const TriMesh& mesh);
    const std::vector<ColorRGB>& GetLightVectors() const { return m_lightVectors; }

    // The modulating texture's colour: the light's diffuse times the scale, plus the ambient
    // texture's colour when there are two units or fewer.
    void SetDiffuseScale(std::int32_t unitCount, float scale);
    void SetAmbientScale(float scale);

    Spatial* GetSubject() const { return m_child.Get(); }
    Texture* GetNormalMap() const { return m_normalMap.Get(); }
    TextureState* GetPlainTextureState() const { return m_plain.Get(); }
    TextureState* GetModulatedTextureState() const { return m_modulatedState.Get(); }
    Light* GetLight() const { return m_light.Get(); }
    AlphaState* GetAlphaState() const { return m_alpha.Get(); }
    bool IsModulated() const { return m_modulated != 0; }

    template <class Self, class F>
    static void ForEachReference(Self& self, F&& f)
    {
        f(self.m_child, false, true);
        f(self.m_normalMap, true, false);
        f(self.m_plain, true, false);
        f(self.m_modulatedState, true, false);
        f(self.m_light, true, false);
        f(self.m_alpha, true, false);
    }
    void LoadValues(Stream& stream);
    void SaveValues(Stream& stream) const { stream.Write(m_modulated); }
    std::vector<std::string> DumpLines() const { return {FormatBool("modulated =", m_modulated)}; }

protected:
    ~BumpMap() override { PutCullsBack(); }

private:
    Pointer<Spatial> m_child;
    Pointer<Texture> m_normalMap;
    Pointer<TextureState> m_plain;
    Pointer<TextureState> m_modulatedState;
    Pointer<Light> m_light;
    Pointer<AlphaState> m_alpha;
    std::uint8_t m_modulated = 0;
    std::vector<ColorRGB> m_lightVectors;
};

}  // namespace Vesk
