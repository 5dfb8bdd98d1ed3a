#pragma once
// A caster above a planar receiver: the renderer draws the caster, then the plane marking its
// pixels with the shadow's stencil value for later passes (no darkening pass is drawn). Without a
// light that casts (none, or an ambient one) the two draw once, plainly.
//
// PlanarReflection: a subject mirrored in a planar receiver and blended with it by the
// reflectance, within the plane's pixels only, then the subject itself.
//
// Both derive their plane from triangle 0 of the plane mesh, in its model space, and take a
// stencil value from a counter of their own class: 1 for the first object, and on to 255, after
// which it starts at 1 again, as a stencil buffer holds 8 bits and 0 is what it is cleared to.

#include "engine/core/Light.h"
#include "engine/geometry/TriMesh.h"
#include "engine/nodes/MultiPassNode.h"

namespace Vesk {

// The plane's point and normal and the stencil value, shared by both kinds.
struct PlanarPart {
    // The plane of the mesh's triangle 0; nothing for a mesh without one.
    void FromMesh(const TriMesh* plane);
    // 1 to 255, counted per class.
    static std::int32_t NextStencilValue(std::int32_t& counter);
    void Load(Stream& stream);
    void Save(Stream& stream) const;
    std::vector<std::string> DumpLines() const;

    Vector3 normal;
    Vector3 point;
    std::int32_t stencilValue = 0;
};

class PlanarShadow final : public MultiPassNode<PlanarShadow> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }
    static constexpr std::int32_t VALUE_BYTES = 28;

    PlanarShadow() = default;
    PlanarShadow(Spatial* caster, Light* light, TriMesh* plane);

    void Draw(Renderer& renderer) override;
    // The caster's world bound merged with the plane's.
    void UpdateWorldBound() override;

    Spatial* GetCaster() const { return m_caster.Get(); }
    TriMesh* GetPlane() const { return m_plane.Get(); }
    Light* GetLight() const { return m_light.Get(); }
    const Vector3& GetNormal() const { return m_part.normal; }
    const Vector3& GetPointOnPlane() const { return m_part.point; }
    std::int32_t GetStencilValue() const { return m_part.stencilValue; }

    template <class Self, class F>
    static void ForEachReference(Self& self, F&& f)
    {
        f(self.m_caster, false, true);
        f(self.m_plane, true, true);
        f(self.m_light, true, false);
    }
    void LoadValues(Stream& stream) { m_part.Load(stream); }
    void SaveValues(Stream& stream) const { m_part.Save(stream); }
    std::vector<std::string> DumpLines() const { return m_part.DumpLines(); }

protected:
    ~PlanarShadow() override { PutCullsBack(); }

private:
    Pointer<Spatial> m_caster;
    Pointer<TriMesh> m_plane;
    Pointer<Light> m_light;
    PlanarPart m_part;
};

class PlanarReflection final : public MultiPassNode<PlanarReflection> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }
    static constexpr std::int32_t VALUE_BYTES = 32;

    PlanarReflection() = default;
    PlanarReflection(Spatial* reflected, TriMesh* plane, float reflectance);

    void Draw(Renderer& renderer) override;
    // The reflected node's world bound merged with the plane's.
    void UpdateWorldBound() override;

    Spatial* GetReflected() const { return m_reflected.Get(); }
    TriMesh* GetPlane() const { return m_plane.Get(); }
    float GetReflectance() const { return m_reflectance; }
    void SetReflectance(float reflectance) { m_reflectance = reflectance; }
    const Vector3& GetNormal() const { return m_part.normal; }
    const Vector3& GetPointOnPlane() const { return m_part.point; }
    std::int32_t GetStencilValue() const { return m_part.stencilValue; }

    template <class Self, class F>
    static void ForEachReference(Self& self, F&& f)
    {
        f(self.m_reflected, false, true);
        f(self.m_plane, true, true);
    }
    void LoadValues(Stream& stream);
    void SaveValues(Stream& stream) const;
    std::vector<std::string> DumpLines() const;

protected:
    ~PlanarReflection() override { PutCullsBack(); }

private:
    Pointer<Spatial> m_reflected;
    Pointer<TriMesh> m_plane;
    float m_reflectance = 0.0f;
    PlanarPart m_part;
};

}  // namespace Vesk
