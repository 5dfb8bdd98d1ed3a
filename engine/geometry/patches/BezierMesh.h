#pragma once
// A curved surface: a Geometry whose own containers hold the control data (control points,
// colours and texture coordinates set 0) that a list of patches names by index, drawn and picked
// through a TriMesh that it fills by tessellating every patch at one level, in patch order.
//
// The tessellation is in no node: the Bezier mesh hands it its world frame, world bound and
// render states, and is its effect host: when the renderer draws the tessellation's arrays, the
// effects hung on the Bezier mesh draw from them after the tessellation's own.

#include "engine/geometry/TriMesh.h"
#include "engine/geometry/patches/BezierPatch.h"

#include <vector>

namespace Vesk {

class BezierMesh : public Geometry {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    // One hit of a pick: the patch, the triangle within the patch's share of the tessellation and
    // the hit's barycentric coordinates in that triangle.
    struct PickRecord : Vesk::PickRecord {
        PickRecord(Object* object, float t, std::int32_t patch_, std::int32_t triangle_, float b0_, float b1_,
                   float b2_)
            : Vesk::PickRecord(object, t), patch(patch_), triangle(triangle_), b0(b0_), b1(b1_), b2(b2_)
        {
        }
        std::int32_t patch;
        std::int32_t triangle;
        float b0, b1, b2;
    };

    // The stream's: no patches and no tessellation until Load and Link.
    BezierMesh();
    // The control containers by counted reference (null stays null) and the patches (null entries
    // are dropped), tessellated at level 0. Without normals wanted the tessellation has none.
    BezierMesh(std::int32_t controlQuantity, SmartVector3fDataContainer* controlPoints, bool normalsWanted,
               SmartColorRGBDataContainer* controlColors, SmartVector2fDataContainer* controlTextures,
               std::vector<Pointer<BezierPatch>> patches);

    void Load(Stream& stream, StreamLink& link) override;
    // A patch or tessellation id that names no loaded patch or mesh fails the load. The stored
    // tessellation is kept whole, with its own states, effects and controllers.
    void Link(Stream& stream, StreamLink& link) override;
    void AfterLink() override;
    bool Register(Stream& stream) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;
    void VisitOwned(const std::function<void(const Object*)>& visit) const override;
    Object* GetObjectByName(const char* name) override;
    void GetAllObjectsByName(const char* name, std::vector<Object*>& found) override;

    // Against the tessellation, once the ray meets the world bound.
    void Pick(const Vector3& origin, const Vector3& direction, PickArray& results) override;
    // The tessellation's draw; nothing while it has no vertices.
    void Draw(Renderer& renderer) override;
    void UpdateWorldTransform(float time) override;
    void UpdateWorldBound() override;
    void UpdateRenderStates(RenderStateStack& stack) override;
    // The model bound is the control points' and the tessellation is remade only by
    // SetTessellationLevel, so there is nothing to derive.
    void UpdateModelNormals() override {}

    // Re-tessellates every patch at the level, capped to 0 to BezierPatch::MAX_LEVEL, into new
    // containers of the tessellation. False, with the old tessellation kept, when the counts would
    // not fit 32-bit containers; false too when a patch could not be evaluated (its vertices are
    // then left at 0).
    bool SetTessellationLevel(std::int32_t level);
    // The sums over the patches of their vertex and triangle counts at the level; false (with
    // both 0) for a level outside 0 to BezierPatch::MAX_LEVEL or sums that would not fit 32-bit
    // containers.
    bool GetQuantities(std::int32_t level, std::int32_t& vertexQuantity, std::int32_t& triangleQuantity) const;

    std::int32_t GetTessellationLevel() const { return m_level; }
    std::int32_t GetPatchQuantity() const { return static_cast<std::int32_t>(m_patches.size()); }
    BezierPatch* GetPatch(std::int32_t i) const;
    TriMesh* GetMesh() const;

protected:
    ~BezierMesh() override;

private:
    std::vector<Pointer<BezierPatch>> m_patches;
    Pointer<TriMesh> m_mesh;
    std::int32_t m_level = 0;
    bool m_normalsWanted = true;
};

}  // namespace Vesk
