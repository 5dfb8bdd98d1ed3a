#pragma once
// The drawable leaf: per-vertex data in shared containers, a model bound and the render states
// collapsed for it. Every container may be missing (null) or empty; containers are shared by
// counted reference, so meshes of one stream that name one container hold the same object.
// Geometry itself draws nothing: its Draw applies the collapsed states, and each kind then calls
// its own renderer draw.

#include "engine/core/DataContainers.h"
#include "engine/core/Spatial.h"
#include "engine/render/RenderState.h"
#include "engine/render/Shader.h"

#include <cstdint>

namespace Vesk {

class Geometry : public Spatial {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    static constexpr std::int32_t TEXTURE_SETS = 4;

    void Load(Stream& stream, StreamLink& link) override;
    // Each container takes the object loaded under its id; an id that names none leaves it null.
    void Link(Stream& stream, StreamLink& link) override;
    bool Register(Stream& stream) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;
    void VisitOwned(const std::function<void(const Object*)>& visit) const override;

    // Binds the programs and applies the collapsed states once those exist; nothing before the
    // first collapse.
    void Draw(Renderer& renderer) override;
    // The model bound through the world frame (world rotate, translate and scale).
    void UpdateWorldBound() override;
    void UpdateRenderStates(RenderStateStack& stack) override;
    // Spatial's update; geometry whose vertices are world positions (a skin's) keeps an identity
    // world matrix, so no transform applies twice.
    void UpdateWorldTransform(float time) override;
    void SetVerticesInWorldSpace(bool world) { m_worldSpaceVertices = world; }
    bool AreVerticesInWorldSpace() const { return m_worldSpaceVertices; }

    // Centre at the middle of the vertices' box, radius the greatest distance from it; only
    // vertices that are in the container count.
    virtual void UpdateModelBound();
    // Called after the vertices changed in place; kinds that derive normals recompute them.
    virtual void UpdateModelNormals() {}

    // Replaces the quantity and every container (null allowed); new non-empty vertices update the
    // model bound.
    void SetArrays(std::int32_t vertexQuantity, SmartVector3fDataContainer* vertices, SmartVector3fDataContainer* normals,
                   SmartColorRGBDataContainer* colors, SmartVector2fDataContainer* textures0,
                   SmartVector2fDataContainer* textures1, SmartVector2fDataContainer* textures2,
                   SmartVector2fDataContainer* textures3, SmartVector2fDataContainer* bumpTextures);
    // Releases every container; a positive quantity gets eight new ones of that many entries.
    void Reallocate(std::int32_t vertexQuantity);

    std::int32_t GetVertexQuantity() const { return m_vertexQuantity; }
    SmartVector3fDataContainer* GetVertices() const { return m_vertices.Get(); }
    SmartVector3fDataContainer* GetNormalContainer() const { return m_normals.Get(); }
    SmartColorRGBDataContainer* GetColorContainer() const { return m_colors.Get(); }
    // Texture-coordinate set 0 to 3; null outside.
    SmartVector2fDataContainer* GetTextures(std::int32_t set) const;
    SmartVector2fDataContainer* GetBumpTextures() const { return m_bumpTextures.Get(); }
    // The first normal or colour; null when the container is missing or empty.
    Vector3* GetNormals() const;
    ColorRGB* GetColors() const;

    // The fewest entries among the vertex container and every other container that holds any:
    // as many elements as a draw may read from whichever of them it binds.
    std::int32_t GetArrayElementCount() const;

    BoundingSphere& ModelBound() { return m_modelBound; }
    const BoundingSphere& ModelBound() const { return m_modelBound; }
    // The effective state of each type, filled by UpdateRenderStates; all null before it.
    const RenderStateArray& GetCollapsedStates() const { return m_states; }

    // Counted assignment of a program; the geometry keeps its own copy of the shader's constants
    // (none for no shader), which its draws fill and upload. Not stored in the scene stream.
    void SetVertexShader(VertexShader* shader);
    void SetPixelShader(PixelShader* shader);
    VertexShader* GetVertexShader() const { return m_vertexShader.Get(); }
    PixelShader* GetPixelShader() const { return m_pixelShader.Get(); }
    ShaderConstants* GetVertexShaderConstants() const { return m_vertexConstants.Get(); }
    ShaderConstants* GetPixelShaderConstants() const { return m_pixelConstants.Get(); }

protected:
    // Eight new empty containers, no vertices.
    Geometry();
    // The containers exactly as given. Bump coordinates with entries and no colours (null or
    // empty) get a colour container of vertex-quantity entries, where the bump pass writes its
    // light vectors. Then the model bound.
    Geometry(std::int32_t vertexQuantity, SmartVector3fDataContainer* vertices, SmartVector3fDataContainer* normals,
             SmartColorRGBDataContainer* colors, SmartVector2fDataContainer* textures0,
             SmartVector2fDataContainer* textures1, SmartVector2fDataContainer* textures2,
             SmartVector2fDataContainer* textures3, SmartVector2fDataContainer* bumpTextures);
    ~Geometry() override;

    void SetNormalContainer(SmartVector3fDataContainer* normals) { m_normals = normals; }
    // For kinds that draw fewer vertices than their containers hold (level of detail, terrain).
    void SetVertexQuantity(std::int32_t quantity) { m_vertexQuantity = quantity; }

private:
    template <class Self, class F>
    static void ForEachContainer(Self& self, F&& f);

    bool m_worldSpaceVertices = false;  // not streamed: the skin sets it at every update
    BoundingSphere m_modelBound;
    std::int32_t m_vertexQuantity = 0;
    Pointer<SmartVector3fDataContainer> m_vertices;
    Pointer<SmartVector3fDataContainer> m_normals;
    Pointer<SmartColorRGBDataContainer> m_colors;
    Pointer<SmartVector2fDataContainer> m_textures[TEXTURE_SETS];
    Pointer<SmartVector2fDataContainer> m_bumpTextures;
    RenderStateArray m_states;
    Pointer<VertexShader> m_vertexShader;
    Pointer<PixelShader> m_pixelShader;
    Pointer<ShaderConstants> m_vertexConstants;
    Pointer<ShaderConstants> m_pixelConstants;
};

}  // namespace Vesk
