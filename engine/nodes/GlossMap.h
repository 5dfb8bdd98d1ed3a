#pragma once
// A child drawn twice: a specular pass, then a diffuse pass without specular that blends the
// first in by the alpha of a gloss texture held on a texture unit of its own.

#include "engine/nodes/MultiPassNode.h"
#include "engine/render/TextureState.h"
#include "engine/render/ValueStates.h"

namespace Vesk {

class GlossMap final : public MultiPassNode<GlossMap> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }
    static constexpr std::int32_t VALUE_BYTES = 4;

    GlossMap() = default;
    // The gloss texture goes to slot `unit` of a new texture state (none past slot 3); the alpha
    // state blends with source ONE and destination SRC_ALPHA.
    GlossMap(Spatial* child, Texture* gloss, std::int32_t unit);

    void Draw(Renderer& renderer) override;
    // The child's world bound.
    void UpdateWorldBound() override;

    Spatial* GetSubject() const { return m_child.Get(); }
    TextureState* GetTextureState() const { return m_textures.Get(); }
    AlphaState* GetAlphaState() const { return m_alpha.Get(); }
    std::int32_t GetTextureUnit() const { return m_unit; }

    template <class Self, class F>
    static void ForEachReference(Self& self, F&& f)
    {
        f(self.m_child, false, true);
        f(self.m_textures, true, false);
        f(self.m_alpha, true, false);
    }
    void LoadValues(Stream& stream) { stream.Read(m_unit); }
    void SaveValues(Stream& stream) const { stream.Write(m_unit); }
    std::vector<std::string> DumpLines() const { return {FormatInt("texture unit =", m_unit)}; }

protected:
    ~GlossMap() override { PutCullsBack(); }

private:
    Pointer<Spatial> m_child;
    Pointer<TextureState> m_textures;
    Pointer<AlphaState> m_alpha;
    std::int32_t m_unit = 0;
};

}  // namespace Vesk
