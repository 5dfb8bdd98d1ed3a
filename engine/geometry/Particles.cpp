/*
 * Turns particle centres and sizes into quads that face the camera. Construction, or Link after a
 * load, builds a mesh with the indices, texture coordinates, normals and colours; a draw then
 * moves only the corner positions. Particle i owns corners 4i to 4i + 3 throughout. The mesh holds
 * copies, so later changes to the source normals or colours do not reach it.
 */
#include "engine/geometry/Particles.h"

#include "engine/core/Camera.h"
#include "engine/core/Formatters.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "engine/render/Renderer.h"

#include <cstdio>

namespace Vesk {

constinit const TypeRecord Particles::TYPE("Particles", &Geometry::TYPE);

namespace {

// Each particle's value copied to its four corners; an empty container when there is none.
template <class T>
Pointer<SmartDataContainer<T>> Spread(const SmartDataContainer<T>* source, std::int32_t n)
{
    Pointer<SmartDataContainer<T>> corners = new SmartDataContainer<T>;
    if (!source || source->IsEmpty()) return corners;
    // The result has 4n entries even when the source is shorter; the copy stops at the source's
    // end. Particle 2's value lands in corners 8 to 11.
    corners->SetQuantity(4 * n);
    for (std::int32_t i = 0; i < n && source->Contains(i); ++i)
        for (std::int32_t k = 0; k < 4; ++k) (*corners)[4 * i + k] = (*source)[i];
    return corners;
}

}  // namespace

Particles::Particles(std::int32_t vertexQuantity, SmartVector3fDataContainer* vertices,
                     SmartVector3fDataContainer* normals, SmartColorRGBDataContainer* colors,
                     std::vector<float> sizes, bool useTexture0, bool useTexture1, bool useTexture2,
                     bool useTexture3, bool useBumpTexture)
    : Geometry(vertexQuantity, vertices, normals, colors, new SmartVector2fDataContainer, new SmartVector2fDataContainer,
               new SmartVector2fDataContainer, new SmartVector2fDataContainer, new SmartVector2fDataContainer),
      m_activeQuantity(vertexQuantity), m_sizes(std::move(sizes)), m_sizeAdjust(1.0f),
      m_use{useTexture0, useTexture1, useTexture2, useTexture3, useBumpTexture}
{
    m_sizes.resize(static_cast<std::size_t>(std::max(vertexQuantity, 0)));
    BuildQuadMesh();
}

void Particles::BuildQuadMesh()
{
    const std::int32_t n = std::max(GetVertexQuantity(), 0);
    Pointer<SmartVector2fDataContainer> sets[USE_SETS];
    for (int s = 0; s < USE_SETS; ++s) {
        sets[s] = new SmartVector2fDataContainer(m_use[s] ? 4 * n : 0);
        const Vector2 corner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (std::int32_t i = 0; m_use[s] && i < 4 * n; ++i) (*sets[s])[i] = corner[i % 4];
    }
    auto* indices = new SmartIntDataContainer(6 * n);
    for (std::int32_t i = 0, b = 0; i < n; ++i, b += 4) {
        // Two triangles share the diagonal from corner 0 to corner 2. Particle 1 starts at b = 4
        // and gets 4, 5, 6 and 4, 6, 7.
        const std::int32_t fan[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        for (int k = 0; k < 6; ++k) (*indices)[6 * i + k] = fan[k];
    }
    // The temporary pointers from Spread last until the end of this statement, long enough for the
    // mesh to take its own references.
    m_quads = new TriMesh(4 * n, new SmartVector3fDataContainer(4 * n), Spread(GetNormalContainer(), n).Get(),
                          Spread(GetColorContainer(), n).Get(), sets[0].Get(), 2 * n, indices, sets[1].Get(),
                          sets[2].Get(), sets[3].Get(), sets[4].Get());
}

void Particles::UpdateQuads(const Vector3& left, const Vector3& up)
{
    const SmartVector3fDataContainer* centres = GetVertices();
    SmartVector3fDataContainer* corners = m_quads ? m_quads->GetVertices() : nullptr;
    if (!centres || !corners) return;
    // The corners lie in the model space of the centres, so the camera vectors are turned back by
    // the transposed, that is inverse, world rotation, which must be current by now.
    const Vector3 a = WorldRotate().TransposeTimes(left + up);
    const Vector3 b = WorldRotate().TransposeTimes(up - left);
    for (std::int32_t i = 0; i < m_activeQuantity; ++i) {
        // The first particle without a centre, corners or a size ends the loop, so an active
        // quantity above the data reads nothing past the end; later quads keep their old corners.
        if (!centres->Contains(i) || !corners->Contains(4 * i + 3) || i >= static_cast<std::int32_t>(m_sizes.size())) break;
        const Vector3 p = (*centres)[i];
        // Half the quad's edge for unit camera vectors. With left (1, 0, 0), up (0, 1, 0), no
        // rotation, a centre at the origin and s = 0.5, a is (1, 1, 0) and b is (-1, 1, 0), so the
        // corners run (-0.5, -0.5), (-0.5, 0.5), (0.5, 0.5), (0.5, -0.5) in x and y.
        const float s = m_sizes[static_cast<std::size_t>(i)] * m_sizeAdjust;
        (*corners)[4 * i] = p - s * a;
        (*corners)[4 * i + 1] = p + s * b;
        (*corners)[4 * i + 2] = p + s * a;
        (*corners)[4 * i + 3] = p - s * b;
    }
}

void Particles::Draw(Renderer& renderer)
{
    // Without a camera the quads keep the corners of the last update.
    if (Pointer<Camera> camera = renderer.GetCamera()) UpdateQuads(camera->GetLeft(), camera->GetUp());
    Geometry::Draw(renderer);
    renderer.DrawParticles(*this);
}

// ---------------------------------------------------------------- scene stream

void Particles::Load(Stream& stream, StreamLink& link)
{
    Geometry::Load(stream, link);
    stream.Read(m_activeQuantity);
    stream.Read(m_sizeAdjust);
    stream.Read(m_use[0]);
    const std::int32_t n = GetVertexQuantity();
    // Each size takes 4 bytes, so the count is checked against the bytes left before the list is
    // allocated: 100 bytes allow at most 25 sizes. The sign test comes first, as the cast would
    // turn a negative count into a huge one.
    if (n < 0 || static_cast<std::size_t>(n) > stream.BytesLeft() / 4) {
        stream.Fail();
        return;
    }
    m_sizes.assign(static_cast<std::size_t>(n), 0.0f);
    for (float& size : m_sizes) stream.Read(size);
    for (int s = 1; s < USE_SETS; ++s) stream.Read(m_use[s]);
    for (std::uint8_t& use : m_use) use = use ? 1 : 0;
}

void Particles::Link(Stream& stream, StreamLink& link)
{
    Geometry::Link(stream, link);
    BuildQuadMesh();
}

void Particles::Save(Stream& stream) const
{
    Geometry::Save(stream);
    stream.Write(m_activeQuantity);
    stream.Write(m_sizeAdjust);
    stream.Write(m_use[0]);
    // Load takes the number of sizes from the vertex quantity, so exactly that many are written,
    // even if a caller shortened the list through Sizes().
    for (std::int32_t i = 0; i < GetVertexQuantity(); ++i)
        stream.Write(i < static_cast<std::int32_t>(m_sizes.size()) ? m_sizes[static_cast<std::size_t>(i)] : 0.0f);
    for (int s = 1; s < USE_SETS; ++s) stream.Write(m_use[s]);
}

// 13 is 4 for the active quantity, 4 for the size adjustment and five flags of one byte.
std::int32_t Particles::GetDiskUsed() const { return Geometry::GetDiskUsed() + 13 + 4 * std::max(GetVertexQuantity(), 0); }

std::int32_t Particles::GetMemoryUsed() const
{
    return Geometry::GetMemoryUsed() + static_cast<std::int32_t>(sizeof(Particles) - sizeof(Geometry)) +
           4 * GetVertexQuantity() + (m_quads ? m_quads->GetMemoryUsed() : 0);
}

std::unique_ptr<StringTree> Particles::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<Particles>(*this);
    auto tree = std::make_unique<StringTree>(8, 1, 2, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetString(1, FormatInt("active quantity =", m_activeQuantity));
    tree->SetString(2, FormatFloat("size adjust =", m_sizeAdjust));
    const char* labels[USE_SETS] = {"use texture0 =", "use texture1 =", "use texture2 =", "use texture3 =",
                                    "use textureB ="};
    for (int s = 0; s < USE_SETS; ++s) tree->SetString(3 + s, FormatBool(labels[s], m_use[s]));
    tree->SetChild(0, StringTree::Collapsed<Geometry>(*this));
    auto sizes = std::make_unique<StringTree>(1 + static_cast<int>(m_sizes.size()), 1, 0, 1);
    sizes->SetString(0, "sizes");
    for (std::size_t i = 0; i < m_sizes.size(); ++i) {
        char text[64];
        // The largest float printed with six decimals needs 48 characters with sign and
        // terminator, so it fits.
        std::snprintf(text, sizeof text, "%f", m_sizes[i]);
        sizes->SetString(1 + static_cast<int>(i), text);
    }
    tree->SetChild(1, std::move(sizes));
    return tree;
}

}  // namespace Vesk
