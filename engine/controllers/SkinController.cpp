/*
 * Rebuilds a geometry's vertices from bone frames and streams the bones with their influences. An
 * update clears the vertices, adds up each bone's weighted share, and then refreshes normals and
 * bound from the new positions. Loading takes two stages: Load reads links, influence counts and
 * influences in three separate runs, and Link later turns the links into bone pointers in the same
 * order, so the bone list must not change in between.
 */
#include "engine/controllers/SkinController.h"

#include "engine/core/Formatters.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "engine/geometry/Geometry.h"

#include <cstdio>

namespace Vesk {

constinit const TypeRecord SkinController::TYPE("SkinController", &Controller::TYPE);

bool SkinController::Update(float)
{
    auto* geometry = As<Geometry>(GetObject());
    if (!geometry) return true;
    // Set ahead of the active check: while the controller is inactive, the vertices from the last
    // update are still world positions.
    geometry->SetVerticesInWorldSpace(true);
    if (!GetActive()) return true;

    SmartVector3fDataContainer* vertices = geometry->GetVertices();
    if (!vertices) return true;
    const std::int32_t n = std::min(geometry->GetVertexQuantity(), vertices->GetQuantity());
    // The shares below are added up, so the sum has to start at zero. A vertex that no bone
    // influences stays at the origin.
    for (std::int32_t i = 0; i < n; ++i) (*vertices)[i] = Vector3();
    for (const Bone& bone : m_bones) {
        if (!bone.node) continue;
        // The scale acts before the rotation. The product is formed once per bone, not once per
        // influence.
        const Matrix3 m = bone.node->WorldRotate() * bone.node->WorldScale();
        for (const Influence& influence : bone.influences) {
            // Weights are used as stored, with no normalising: two bones that place a vertex at x
            // = 2 and x = 4 with weights of 0.5 give x = 3.
            if (influence.vertex < 0 || influence.vertex >= n) continue;
            (*vertices)[influence.vertex] += influence.weight * (m * influence.offset + bone.node->WorldTranslate());
        }
    }
    const SmartVector3fDataContainer* normals = geometry->GetNormalContainer();
    if (normals && !normals->IsEmpty()) geometry->UpdateModelNormals();
    geometry->UpdateModelBound();
    return true;
}

// ---------------------------------------------------------------- scene stream

void SkinController::Load(Stream& stream, StreamLink& link)
{
    Controller::Load(stream, link);
    std::int32_t count = 0;
    // A bone takes at least 8 bytes, its link and its influence count, which lets the reader test
    // the count against the data.
    stream.ReadCount(count, 8);
    m_bones.assign(static_cast<std::size_t>(count), Bone{});
    for (std::int32_t i = 0; i < count; ++i) stream.ReadLink(link);
    // A count below 0 holds no influence; one beyond the bytes left fails the load.
    for (Bone& bone : m_bones) {
        std::int32_t influences = 0;
        stream.Read(influences);
        const std::size_t n = static_cast<std::size_t>(std::max(influences, 0));
        // An influence takes 20 bytes: index, weight and a three-float offset. Dividing the bytes
        // left avoids an overflow in n * 20, and testing before the resize keeps a wrong count
        // from asking for a huge allocation. With 100 bytes left, at most 5 pass.
        if (n > stream.BytesLeft() / 20) {
            stream.Fail();
            return;
        }
        bone.influences.resize(n);
    }
    // Every vertex index loads as stored: Update passes over those outside the geometry.
    for (Bone& bone : m_bones) {
        for (Influence& influence : bone.influences) {
            stream.Read(influence.vertex);
            stream.Read(influence.weight);
            stream.Read(influence.offset);
        }
    }
}

// Each bone id must name a spatial; another kind of object leaves the bone unset.
void SkinController::Link(Stream& stream, StreamLink& link)
{
    Controller::Link(stream, link);
    // One link is taken per bone, in the order Load read them.
    for (Bone& bone : m_bones) bone.node = stream.Resolve<Spatial>(link);
}

bool SkinController::Register(Stream& stream)
{
    if (!Controller::Register(stream)) return false;
    for (const Bone& bone : m_bones)
        if (bone.node) bone.node->Register(stream);
    return true;
}

void SkinController::Save(Stream& stream) const
{
    Controller::Save(stream);
    stream.Write(static_cast<std::int32_t>(m_bones.size()));
    // A bone without a node still writes a link, which keeps links and bones paired by position.
    for (const Bone& bone : m_bones) stream.WriteLink(bone.node.Get());
    for (const Bone& bone : m_bones) stream.Write(static_cast<std::int32_t>(bone.influences.size()));
    for (const Bone& bone : m_bones) {
        for (const Influence& influence : bone.influences) {
            stream.Write(influence.vertex);
            stream.Write(influence.weight);
            stream.Write(influence.offset);
        }
    }
}

std::int32_t SkinController::GetDiskUsed() const
{
    // The 4 is the bone count. Two bones with 3 and 5 influences add 4 + 16 + 160 = 180 bytes to
    // the base.
    std::int32_t bytes = Controller::GetDiskUsed() + 4 + 8 * static_cast<std::int32_t>(m_bones.size());
    for (const Bone& bone : m_bones) bytes += 20 * static_cast<std::int32_t>(bone.influences.size());
    return bytes;
}

std::int32_t SkinController::GetMemoryUsed() const
{
    std::size_t bytes = 8 * m_bones.size();
    for (const Bone& bone : m_bones) bytes += 20 * bone.influences.size();
    return MemoryAs<SkinController>(bytes);
}

std::unique_ptr<StringTree> SkinController::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<SkinController>(*this);
    auto tree = std::make_unique<StringTree>(2, 1, 2, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetString(1, FormatInt("bone quantity =", static_cast<std::int32_t>(m_bones.size())));
    tree->SetChild(0, StringTree::Collapsed<Controller>(*this));
    // One title line plus one line per bone; the loop below fills just that many.
    auto bones = std::make_unique<StringTree>(1 + static_cast<int>(m_bones.size()), 1, 0, 1);
    bones->SetString(0, "bones");
    int line = 1;
    for (const Bone& bone : m_bones) {
        char who[96];
        // The name is cut at 80 characters, which with the brackets and the terminator fits the
        // 96-byte buffer.
        if (bone.node && bone.node->GetName()) std::snprintf(who, sizeof who, "<%.80s>", bone.node->GetName());
        else std::snprintf(who, sizeof who, "%p", static_cast<const void*>(bone.node.Get()));
        char text[160];
        std::snprintf(text, sizeof text, "%s (vertices influenced = %d)", who, static_cast<int>(bone.influences.size()));
        bones->SetString(line++, text);
    }
    tree->SetChild(1, std::move(bones));
    return tree;
}

}  // namespace Vesk
