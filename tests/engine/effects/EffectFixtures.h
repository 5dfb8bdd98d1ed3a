#pragma once
// Small fixtures of the effect tests: a modelview looking down -z with the host at the origin,
// meshes made from positions, and a controller that drives a member by parameter id.

#include "engine/core/Controller.h"
#include "engine/geometry/TriMesh.h"
#include "foundation/ColorRGB.h"

#include <vector>

namespace Vesk::Fixture {

// Column-major, as OpenGL gives it: the identity scaled by `scale`.
struct Modelview {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    explicit Modelview(float scale = 1.0f) { m[0] = m[5] = m[10] = scale; }
};

inline Pointer<TriMesh> MeshAt(const std::vector<Vector3>& positions, const std::vector<Vector3>& normals = {})
{
    const auto count = static_cast<std::int32_t>(positions.size());
    auto* v = new SmartVector3fDataContainer(count);
    for (std::int32_t i = 0; i < count; ++i) (*v)[i] = positions[static_cast<std::size_t>(i)];
    SmartVector3fDataContainer* n = nullptr;
    if (!normals.empty()) {
        n = new SmartVector3fDataContainer(static_cast<std::int32_t>(normals.size()));
        for (std::size_t i = 0; i < normals.size(); ++i) (*n)[static_cast<std::int32_t>(i)] = normals[i];
    }
    return new TriMesh(count, v, n, nullptr, nullptr, count / 3, nullptr);
}

// Writes `value(time)` into the float (or the three floats of a colour) under its id, and keeps
// the times it was asked for.
class RampController : public Controller {
public:
    inline static constinit const TypeRecord TYPE{"RampController", &Controller::TYPE};
    const TypeRecord& GetType() const override { return TYPE; }
    RampController(std::int32_t id, float lo, float hi, float (*value)(float) = [](float t) { return t; })
        : m_id(id), m_value(value)
    {
        SetMinTime(lo);
        SetMaxTime(hi);
    }
    bool DrivesParam(std::int32_t id) const override { return id == m_id; }
    bool Update(float time) override
    {
        times.push_back(time);
        const float v = m_value(time);
        if (auto* colour = GetObject()->FindParam<ColorRGB>(m_id)) *colour = {v, v, v};
        else if (auto* f = GetObject()->FindParam<float>(m_id)) *f = v;
        return true;
    }
    std::vector<float> times;

private:
    std::int32_t m_id;
    float (*m_value)(float);
};

}  // namespace Vesk::Fixture
