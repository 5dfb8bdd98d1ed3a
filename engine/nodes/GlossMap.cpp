/*
 * Builds the texture and alpha states for a gloss draw in two passes, and lifts the child's forced
 * cull only while the renderer runs them.
 */
#include "engine/nodes/GlossMap.h"

#include "engine/render/Renderer.h"

namespace Vesk {

constinit const TypeRecord GlossMap::TYPE("GlossMap", &Node::TYPE);

GlossMap::GlossMap(Spatial* child, Texture* gloss, std::int32_t unit)
    : m_child(child), m_textures(new TextureState), m_alpha(new AlphaState), m_unit(unit)
{
    // Past the last slot the texture state stays empty, though m_unit still keeps the number
    // given.
    if (unit < TextureState::SLOT_QUANTITY) m_textures->SetTexture(unit, gloss);
    m_alpha->blendEnabled = 1;
    m_alpha->srcBlend = SBF_ONE;
    m_alpha->dstBlend = DBF_SRC_ALPHA;
    m_alpha->testEnabled = 0;
    TakeOver();
}

void GlossMap::Draw(Renderer& renderer)
{
    PutCullsBack();
    renderer.DrawGlossMap(*this);
    ForceCulls();
}

void GlossMap::UpdateWorldBound()
{
    if (m_child) WorldBound() = m_child->WorldBound();
}

}  // namespace Vesk
