#pragma once
// A subject with a texture thrown onto it from a projector camera: the renderer draws the
// subject with eye-linear texture coordinates through the projector's frustum, on the highest
// free texture unit, the texture put into the texture state at that unit.

#include "engine/core/Camera.h"
#include "engine/nodes/MultiPassNode.h"
#include "engine/render/TextureState.h"

namespace Vesk {

class ProjectedTexture final : public MultiPassNode<ProjectedTexture> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }
    static constexpr std::int32_t VALUE_BYTES = 0;

    ProjectedTexture() = default;
    ProjectedTexture(Spatial* subject, Camera* projector, Texture* texture, TextureState* textures);

    void Draw(Renderer& renderer) override;
    // The subject's world bound.
    void UpdateWorldBound() override;

    Spatial* GetSubject() const { return m_subject.Get(); }
    Camera* GetProjector() const { return m_projector.Get(); }
    Texture* GetTexture() const { return m_texture.Get(); }
    TextureState* GetTextureState() const { return m_textures.Get(); }

    template <class Self, class F>
    static void ForEachReference(Self& self, F&& f)
    {
        f(self.m_subject, false, true);
        f(self.m_projector, true, false);
        f(self.m_texture, true, false);
        f(self.m_textures, true, false);
    }
    void LoadValues(Stream&) {}
    void SaveValues(Stream&) const {}
    std::vector<std::string> DumpLines() const { return {}; }

protected:
    ~ProjectedTexture() override { PutCullsBack(); }

private:
    Pointer<Spatial> m_subject;
    Pointer<Camera> m_projector;
    Pointer<Texture> m_texture;
    Pointer<TextureState> m_textures;
};

}  // namespace Vesk
