/*
 * Builds and draws two kinds of node that show a subject together with a flat receiver. Each
 * constructor takes a stencil value, forces the culls of subject and plane, and derives the plane
 * from the mesh. Each draw lifts those culls, hands the node to the renderer or draws what is
 * present plainly, and then forces them again.
 */
#include "engine/nodes/PlanarShadow.h"

#include "engine/render/Renderer.h"

namespace Vesk {

constinit const TypeRecord PlanarShadow::TYPE("PlanarShadow", &Node::TYPE);
constinit const TypeRecord PlanarReflection::TYPE("PlanarReflection", &Node::TYPE);

namespace {

// Stepped by the constructors that take a subject; a loaded node keeps the value in its record and
// leaves these alone.
std::int32_t g_shadowStencil = 0;
std::int32_t g_reflectionStencil = 0;

void DrawIfPresent(Renderer& renderer, Spatial* spatial)
{
    if (spatial) Spatial::DrawIfVisible(renderer, *spatial);
}

BoundingSphere MergedBound(const Spatial* subject, const Spatial* plane, const BoundingSphere& otherwise)
{
    // With neither part present the bound passed in comes back, so the node keeps the one it has.
    if (subject && plane) return MergeSpheres(subject->WorldBound(), plane->WorldBound());
    if (subject) return subject->WorldBound();
    return plane ? plane->WorldBound() : otherwise;
}

}  // namespace

void PlanarPart::FromMesh(const TriMesh* plane)
{
    Vector3 v[3];
    if (!plane || !plane->GetTriangle(0, v[0], v[1], v[2])) return;
    point = v[0];
    // The winding picks the side the normal points to: (0,0,0), (1,0,0), (0,1,0) give (0,0,1).
    normal = (v[1] - v[0]).Cross(v[2] - v[0]).Normalized();
}

std::int32_t PlanarPart::NextStencilValue(std::int32_t& counter)
{
    // 0 gives 1 and 254 gives 255, while 255 % 255 + 1 wraps to 1, so 0 is not handed out.
    counter = counter % 255 + 1;
    return counter;
}

void PlanarPart::Load(Stream& stream)
{
    // 12 + 12 + 4 bytes, the 28 of PlanarShadow::VALUE_BYTES; Save must keep the same order.
    stream.Read(normal);
    stream.Read(point);
    stream.Read(stencilValue);
}

void PlanarPart::Save(Stream& stream) const
{
    stream.Write(normal);
    stream.Write(point);
    stream.Write(stencilValue);
}

std::vector<std::string> PlanarPart::DumpLines() const
{
    return {FormatVector3("normal =", normal), FormatVector3("point on plane =", point),
            FormatInt("stencil value =", stencilValue)};
}

// ---------------------------------------------------------------- shadow

PlanarShadow::PlanarShadow(Spatial* caster, Light* light, TriMesh* plane) : m_caster(caster), m_plane(plane), m_light(light)
{
    m_part.stencilValue = PlanarPart::NextStencilValue(g_shadowStencil);
    TakeOver();
    m_part.FromMesh(plane);
}

void PlanarShadow::Draw(Renderer& renderer)
{
    PutCullsBack();
    if (m_caster && m_light && m_light->GetLightKind() != Light::AMBIENT) {
        renderer.DrawPlanarShadow(*this);
    } else {
        DrawIfPresent(renderer, m_caster.Get());
        DrawIfPresent(renderer, m_plane.Get());
    }
    ForceCulls();
}

void PlanarShadow::UpdateWorldBound() { WorldBound() = MergedBound(m_caster.Get(), m_plane.Get(), WorldBound()); }

// ---------------------------------------------------------------- reflection

PlanarReflection::PlanarReflection(Spatial* reflected, TriMesh* plane, float reflectance)
    : m_reflected(reflected), m_plane(plane), m_reflectance(reflectance)
{
    m_part.stencilValue = PlanarPart::NextStencilValue(g_reflectionStencil);
    TakeOver();
    m_part.FromMesh(plane);
}

void PlanarReflection::Draw(Renderer& renderer)
{
    PutCullsBack();
    if (m_reflected)
        renderer.DrawPlanarReflection(*this);
    else
        DrawIfPresent(renderer, m_plane.Get());
    ForceCulls();
}

void PlanarReflection::UpdateWorldBound()
{
    WorldBound() = MergedBound(m_reflected.Get(), m_plane.Get(), WorldBound());
}

void PlanarReflection::LoadValues(Stream& stream)
{
    m_part.Load(stream);
    // Follows the shared 28 bytes, which makes the 32 of VALUE_BYTES.
    stream.Read(m_reflectance);
}

void PlanarReflection::SaveValues(Stream& stream) const
{
    m_part.Save(stream);
    stream.Write(m_reflectance);
}

std::vector<std::string> PlanarReflection::DumpLines() const
{
    std::vector<std::string> lines = m_part.DumpLines();
    lines.push_back(FormatFloat("reflectance = ", m_reflectance));
    return lines;
}

}  // namespace Vesk
