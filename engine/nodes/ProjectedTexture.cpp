/*
 * Forces its subject out of the normal traversal and lifts that only while the renderer draws the
 * projection.
 */
#include "engine/nodes/ProjectedTexture.h"

#include "engine/render/Renderer.h"

namespace Vesk {

constinit const TypeRecord ProjectedTexture::TYPE("ProjectedTexture", &Node::TYPE);

ProjectedTexture::ProjectedTexture(Spatial* subject, Camera* projector, Texture* texture, TextureState* textures)
    : m_subject(subject), m_projector(projector), m_texture(texture), m_textures(textures)
{
    TakeOver();
}

void ProjectedTexture::Draw(Renderer& renderer)
{
    PutCullsBack();
    renderer.DrawProjectedTexture(*this);
    ForceCulls();
}

void ProjectedTexture::UpdateWorldBound()
{
    // Without a subject the bound stays as it was.
    if (m_subject) WorldBound() = m_subject->WorldBound();
}

}  // namespace Vesk
