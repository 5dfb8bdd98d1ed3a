/*
 * Runs the tessellation shared by the patch kinds and stores, loads and dumps their indices.
 * Tessellate checks the level and the room, has the kind write its triangles, gathers the control
 * values through the indices into a local block, and lets the kind's Evaluate fill positions,
 * attributes and tangents, from which the unit normals are made. The two starts are read and
 * advanced, so a caller can pass the same pair through one patch after another. The patch itself
 * stays unchanged throughout.
 */
#include "engine/geometry/patches/BezierPatch.h"

#include "engine/core/Stream.h"
#include "foundation/MathConstants.h"

#include <utility>

namespace Vesk {

constinit const TypeRecord BezierPatch::TYPE("BezierPatch", &Object::TYPE);

BezierPatch::BezierPatch(std::int32_t degree, std::vector<std::int32_t> indices)
    : m_degree(degree), m_indices(std::move(indices))
{
}

BezierPatch::~BezierPatch() = default;

namespace {

// The patch's entries of one output array, or null when it has no room for them (an absent
// attribute has none).
template <class T>
T* Entries(std::span<T> array, std::size_t start, std::size_t count)
{
    // An array too short for the whole patch is treated like an absent one, so an optional
    // attribute is skipped entirely and never written in part.
    return !array.empty() && array.size() >= start + count ? array.data() + start : nullptr;
}

// Every index names an entry of `values`; nothing to read from an empty array.
template <class T>
bool Covers(std::span<const T> values, const std::vector<std::int32_t>& indices)
{
    for (std::int32_t i : indices)
        if (i < 0 || static_cast<std::size_t>(i) >= values.size()) return false;
    return !values.empty();
}

// Unit N = Tu x Tv at each vertex; (0, 0, 0) where the tangents are parallel or vanish.
void WriteNormals(const Vector3* tu, const Vector3* tv, Vector3* normals, std::int32_t count)
{
    for (std::int32_t k = 0; k < count; ++k) {
        const Vector3 n = tu[k].Cross(tv[k]);
        const float length = n.Length();
        // The threshold avoids dividing by a vanishing length, as at a collapsed edge where one
        // tangent is zero.
        normals[k] = length > Math::Epsilon ? n * (1.0f / length) : Vector3::Zero();
    }
}

}  // namespace

bool BezierPatch::Tessellate(std::int32_t level, const PatchControls& controls, const PatchTarget& target,
                             std::int32_t& vertexStart, std::int32_t& triangleStart) const
{
    // Must come before the counts, because the kinds shift by the level, and before the starts are
    // turned into unsigned sizes.
    if (level < 0 || level > MAX_LEVEL || vertexStart < 0 || triangleStart < 0) return false;
    const std::int32_t vertexCount = GetVerticesPerPatch(level);
    const std::int32_t triangleCount = GetTrianglesPerPatch(level);
    const auto start = static_cast<std::size_t>(vertexStart);
    const auto count = static_cast<std::size_t>(vertexCount);
    std::int32_t* triangles = Entries(target.indices, 3 * static_cast<std::size_t>(triangleStart),
                                      3 * static_cast<std::size_t>(triangleCount));
    Vector3* positions = Entries(target.positions, start, count);
    if (!triangles || !positions) return false;

    // Written before the controls are checked, so an unreadable patch still leaves proper vertex
    // numbers in its share of the indices.
    BuildIndices(level, triangles, vertexStart);
    // The count test also bounds the gathering loop below, which fills one slot of the fixed-size
    // Controls arrays per index.
    const bool readable = GetIndexQuantity() == GetControlQuantity() && Covers(controls.points, m_indices);
    if (readable) {
        const bool colors = Covers(controls.colors, m_indices);
        const bool uvs = Covers(controls.uvs, m_indices);
        Controls c;
        for (std::size_t k = 0; k < m_indices.size(); ++k) {
            const auto i = static_cast<std::size_t>(m_indices[k]);
            c.points[k] = controls.points[i];
            if (colors) c.colors[k] = controls.colors[i];
            if (uvs) c.uvs[k] = controls.uvs[i];
        }
        Vector3* normals = Entries(target.normals, start, count);
        // Without normals both vectors stay empty and the tangent pointers are null, which tells
        // Evaluate to skip the tangents.
        std::vector<Vector3> tu(normals ? count : 0), tv(normals ? count : 0);
        const Output out{positions, colors ? Entries(target.colors, start, count) : nullptr,
                         uvs ? Entries(target.uvs, start, count) : nullptr, normals ? tu.data() : nullptr,
                         normals ? tv.data() : nullptr};
        Evaluate(level, c, out);
        if (normals) WriteNormals(tu.data(), tv.data(), normals, vertexCount);
    }
    // Advanced even for an unreadable patch, so the next one keeps its place: after a level 1
    // rectangle (9 vertices, 8 triangles) the starts (0, 0) become (9, 8), and the next triangles
    // begin at index entry 24.
    vertexStart += vertexCount;
    triangleStart += triangleCount;
    return readable;
}

// ---------------------------------------------------------------- scene stream

// The index count must be the kind's own, since tessellation reads exactly that many.
void BezierPatch::Load(Stream& stream, StreamLink& link)
{
    Object::Load(stream, link);
    stream.Read(m_degree);
    std::int32_t quantity = 0;
    // The mismatch is caught before the resize, so a wrong count never sizes the vector.
    if (stream.ReadCount(quantity, 4) && quantity != GetControlQuantity()) stream.Fail();
    if (stream.Failed()) return;
    m_indices.resize(static_cast<std::size_t>(quantity));
    stream.ReadBytes(m_indices.data(), m_indices.size() * 4);
}

void BezierPatch::Save(Stream& stream) const
{
    Object::Save(stream);
    stream.Write(m_degree);
    stream.Write(GetIndexQuantity());
    stream.WriteBytes(m_indices.data(), m_indices.size() * 4);
}

// The 8 bytes are the degree and the index count that Save writes ahead of the indices.
std::int32_t BezierPatch::GetDiskUsed() const { return Object::GetDiskUsed() + 8 + 4 * GetIndexQuantity(); }

std::int32_t BezierPatch::GetMemoryUsed() const { return MemoryAs<BezierPatch>(4 * m_indices.size()); }

std::unique_ptr<StringTree> BezierPatch::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<BezierPatch>(*this);
    std::string digits;  // written one after another, no separator
    for (std::int32_t i : m_indices) digits += std::to_string(i);
    return DumpKind<Object>(*this, TYPE,
                            {FormatInt("degree =", m_degree), FormatInt("index quantity =", GetIndexQuantity()),
                             FormatString("indices =", digits.c_str())});
}

}  // namespace Vesk
