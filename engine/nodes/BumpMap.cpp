/*
 * Sets up the states for a bump-mapped child and computes the per-vertex light colours the bump
 * pass needs. The constructor prepares the normal map, two texture states and the blending; Draw
 * then hands the whole node to the renderer. ComputeLightVectors fills m_lightVectors for one mesh
 * at a time, replacing what the mesh before left there. The two scale methods rewrite the blend
 * colours of the textures on units 1 and 2 from the light's present colours.
 */
#include "engine/nodes/BumpMap.h"

#include "engine/geometry/TriMesh.h"
#include "engine/render/Renderer.h"

#include <cmath>

namespace Vesk {

constinit const TypeRecord BumpMap::TYPE("BumpMap", &Node::TYPE);

namespace {

// Indices into a texture's combine fields.
enum : std::int32_t {
    FUNCTION_RGB = 0,
    SOURCE0_RGB = 2,
    SOURCE1_RGB = 3,
    OPERAND0_RGB = 8,
    OPERAND1_RGB = 9,
    OPERAND0_ALPHA = 11,
    OPERAND2_ALPHA = 13,
};

// COMBINE with the function and the two sources given, colour operands SRC_COLOR. The alpha
// operands become SRC_ALPHA, the only ones of the table OpenGL takes for alpha.
void SetCombine(Texture& texture, std::int32_t function, std::int32_t source0, std::int32_t source1)
{
    texture.apply = Texture::AM_COMBINE;
    texture.combine[FUNCTION_RGB] = function;
    texture.combine[SOURCE0_RGB] = source0;
    texture.combine[SOURCE1_RGB] = source1;
    texture.combine[OPERAND0_RGB] = Texture::ACO_SRC_COLOR;
    texture.combine[OPERAND1_RGB] = Texture::ACO_SRC_COLOR;
    // Runs over indices 11, 12 and 13, so the middle operand is set too, though it has no name
    // above.
    for (std::int32_t i = OPERAND0_ALPHA; i <= OPERAND2_ALPHA; ++i) texture.combine[i] = Texture::ACO_SRC_ALPHA;
}

}  // namespace

BumpMap::BumpMap(Spatial* child, Texture* normalMap, Light* light, bool modulated)
    : m_child(child), m_normalMap(normalMap), m_plain(new TextureState), m_modulatedState(new TextureState),
      m_light(light), m_alpha(new AlphaState), m_modulated(modulated ? 1 : 0)
{
    // Changes the caller's texture itself, and both texture states share it; a null map is
    // skipped.
    if (normalMap) SetCombine(*normalMap, Texture::ACF_DOT3_RGB, Texture::ACS_TEXTURE, Texture::ACS_PRIMARY_COLOR);
    m_plain->SetTexture(0, normalMap);
    m_modulatedState->SetTexture(0, normalMap);
    Pointer<Texture> diffuse = new Texture, ambient = new Texture;
    SetCombine(*diffuse, Texture::ACF_MODULATE, Texture::ACS_CONSTANT, Texture::ACS_PREVIOUS);
    SetCombine(*ambient, Texture::ACF_ADD, Texture::ACS_PREVIOUS, Texture::ACS_CONSTANT);
    if (light) {
        // Copies of the light's colours: a later change to the light shows only after
        // SetDiffuseScale and SetAmbientScale.
        diffuse->blendColor = light->diffuse;
        ambient->blendColor = light->ambient;
    }
    m_modulatedState->SetTexture(1, diffuse.Get());
    m_modulatedState->SetTexture(2, ambient.Get());
    // Source times destination plus nothing: a base colour of 0.5 over a bump result of 0.6 leaves
    // 0.3.
    m_alpha->blendEnabled = 1;
    m_alpha->srcBlend = SBF_DST_COLOR;
    m_alpha->dstBlend = DBF_ZERO;
    m_alpha->testEnabled = 0;
    TakeOver();
}

void BumpMap::LoadValues(Stream& stream)
{
    stream.Read(m_modulated);
    // Any non-zero byte becomes 1, so a save writes only 0 or 1.
    m_modulated = m_modulated ? 1 : 0;
}

void BumpMap::Draw(Renderer& renderer)
{
    // The order matters: the culls are put back for the renderer's work and forced again once it
    // is done.
    PutCullsBack();
    renderer.DrawBumpMap(*this);
    ForceCulls();
}

void BumpMap::UpdateWorldBound()
{
    if (m_child) WorldBound() = m_child->WorldBound();
}

void BumpMap::SetDiffuseScale(std::int32_t unitCount, float scale)
{
    Texture* diffuse = m_modulatedState ? m_modulatedState->GetTexture(1) : nullptr;
    if (!diffuse || !m_light) return;
    // Starts from the light's colour on each call, so repeated scaling does not build up.
    diffuse->blendColor = m_light->diffuse * scale;
    Texture* ambient = m_modulatedState->GetTexture(2);
    // Unit 2 does not exist here, so its colour is folded into unit 1: diffuse 0.8 at scale 0.5
    // plus ambient 0.2 gives 0.6. It reads the ambient texture as it stands, so SetAmbientScale
    // has to come first.
    if (unitCount <= 2 && ambient) diffuse->blendColor = diffuse->blendColor + ambient->blendColor;
}

void BumpMap::SetAmbientScale(float scale)
{
    Texture* ambient = m_modulatedState ? m_modulatedState->GetTexture(2) : nullptr;
    if (ambient && m_light) ambient->blendColor = m_light->ambient * scale;
}

bool BumpMap::ComputeLightVectors(const TriMesh& mesh)
{
    const Vector3* normals = mesh.GetNormals();
    const SmartVector2fDataContainer* uvs = mesh.GetTextures(0);
    const SmartVector3fDataContainer* vertices = mesh.GetVertices();
    if (!normals || !uvs || uvs->IsEmpty() || !mesh.GetColors() || !vertices || !m_light) return false;
    // The light in the mesh's model space: a direction is turned only, a position moved too.
    const Matrix3& rotation = mesh.WorldRotate();
    // Avoids a division by zero for a mesh scaled to nothing.
    const float scale = mesh.WorldScale() != 0.0f ? mesh.WorldScale() : 1.0f;
    Vector3 light;
    bool directional = false;
    if (const auto* d = As<DirectionalLight>(m_light.Get())) {
        // The transpose of a rotation is its inverse. The direction is negated because the vectors
        // must point towards the light.
        light = rotation.TransposeTimes(-d->Direction());
        directional = true;
    } else if (const auto* p = As<PointLight>(m_light.Get())) {
        // Undoes the world transform in reverse: translation, then rotation, then scale.
        light = rotation.TransposeTimes(p->location - mesh.WorldTranslate()) / scale;
    } else {
        return false;
    }

    const std::int32_t count = mesh.GetArrayElementCount();
    m_lightVectors.assign(static_cast<std::size_t>(std::max(count, 0)), ColorRGB());
    const auto corner = [&](std::int32_t index) { return index >= 0 && index < count; };
    constexpr float EPSILON = 1e-5f;
    for (std::int32_t t = 0; t < mesh.GetTriangleQuantity(); ++t) {
        std::int32_t index[3];
        if (!mesh.GetTriangleIndices(t, index[0], index[1], index[2])) continue;
        if (!corner(index[0]) || !corner(index[1]) || !corner(index[2])) continue;
        for (int i = 0; i < 3; ++i) {
            ColorRGB& color = m_lightVectors[static_cast<std::size_t>(index[i])];
            // Black marks a vertex not reached yet, so the first triangle to use a shared vertex
            // decides its colour. No computed colour is black: that would need the light at full
            // length against three perpendicular axes at once.
            if (color.r != 0.0f || color.g != 0.0f || color.b != 0.0f) continue;
            const std::int32_t self = index[i], next = index[(i + 1) % 3], previous = index[(i + 2) % 3];
            const Vector3& p = (*vertices)[self];
            const Vector3 e1 = (*vertices)[next] - p, e2 = (*vertices)[previous] - p;
            const Vector2 uv = (*uvs)[self];
            const float du1 = (*uvs)[next].x - uv.x, dv1 = (*uvs)[next].y - uv.y;
            const float du2 = (*uvs)[previous].x - uv.x, dv2 = (*uvs)[previous].y - uv.y;
            const ColorRGB degenerate{0.0f, 0.0f, 1.0f};
            Vector3 tangent;
            if (e1.Length() < EPSILON || e2.Length() < EPSILON) {
                color = degenerate;
                continue;
            }
            if (std::abs(dv1) < EPSILON) {
                if (std::abs(du1) < EPSILON) {
                    color = degenerate;
                    continue;
                }
                tangent = e1 / du1;
            } else {
                // Each edge is du * tangent + dv * binormal; combining the two edges removes the
                // binormal. With (du1, dv1) = (0, 1) and (du2, dv2) = (1, 0), det is 1 and the
                // tangent is e2.
                const float det = du2 * dv1 - dv2 * du1;
                if (std::abs(det) < EPSILON) {
                    color = degenerate;
                    continue;
                }
                tangent = (e2 * dv1 - e1 * dv2) / det;
            }
            const Vector3& n = normals[self];
            // Takes out the part along the normal, leaving the tangent in the surface; this relies
            // on a normal of unit length.
            tangent = (tangent - n * tangent.Dot(n)).Normalized();
            const Vector3 binormal = n.Cross(tangent).Normalized();
            const Vector3 l = (directional ? light : light - p).Normalized();
            // A light straight along the normal gives (0.5, 0.5, 1).
            color = {(tangent.Dot(l) + 1.0f) / 2.0f, (-binormal.Dot(l) + 1.0f) / 2.0f, (n.Dot(l) + 1.0f) / 2.0f};
        }
    }
    return true;
}

}  // namespace Vesk
