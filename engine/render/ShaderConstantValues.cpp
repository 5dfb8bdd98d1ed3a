// The values the renderer fills shader constants of kinds 0 to 21 with, from the camera and from
// the fog, material and light states collapsed for the geometry being drawn.

#include "engine/core/Camera.h"
#include "engine/core/Light.h"
#include "engine/geometry/Geometry.h"
#include "engine/render/LightState.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderConstants.h"
#include "engine/render/ValueStates.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vesk {

namespace {

// Writes the leading floats of `values` that `out` has room for.
void Put(std::span<float> out, std::initializer_list<float> values)
{
    // The shorter length wins: a four-float register takes four values, an empty span takes none,
    // and floats past the values given keep their contents.
    std::copy_n(values.begin(), std::min(out.size(), values.size()), out.begin());
}

void Put(std::span<float> out, const ColorRGB& c, float w) { Put(out, {c.r, c.g, c.b, w}); }
// Callers pass w = 1 for a location and 0 for a direction, so that a translation in a 4x4 matrix
// moves the first and not the second.
void Put(std::span<float> out, const Vector3& v, float w) { Put(out, {v.x, v.y, v.z, w}); }
// The colour alone: the fourth float keeps what it held.
void PutRgb(std::span<float> out, const ColorRGB& c) { Put(out, {c.r, c.g, c.b}); }

template <class T>
const T* Collapsed(const Geometry* geometry, std::int32_t type)
{
    // The type is used as an index with no range check, so it must be one of the RenderState types
    // the collapsed array has an entry for.
    return geometry ? As<T>(geometry->GetCollapsedStates()[static_cast<std::size_t>(type)].Get()) : nullptr;
}

const Light* LightAt(const Geometry* geometry, std::int32_t option)
{
    // For light constants the option is the light's slot number. A missing light state, a number
    // outside the slots and an empty slot all end as null, which PutLightValue answers with
    // defaults.
    const LightState* lights = Collapsed<LightState>(geometry, RenderState::LIGHT);
    return lights && option >= 0 && option < LightState::SLOT_QUANTITY ? lights->GetLight(option) : nullptr;
}

// Each light kind writes a value even when the light is null or of another type, so a program does
// not go on using the light of an earlier draw. This differs from the camera, fog and material
// kinds, which write nothing when their source is missing.
void PutLightValue(std::span<float> out, const Light* light, std::int32_t kind)
{
    const std::int32_t lightKind = light ? light->GetLightKind() : -1;
    const auto* point = As<PointLight>(light);  // spot lights too
    const auto* spot = As<SpotLight>(light);
    const auto* directional = As<DirectionalLight>(light);
    // Being switched off affects the three colours alone; position, direction, spot and
    // attenuation values are still those of the light.
    const bool on = light && light->on;
    const ColorRGB black;
    switch (kind) {
    case ShaderConst::LIGHT_POSITION:
        if (point) Put(out, point->location, 1.0f);
        else Put(out, {0.0f, 0.0f, 0.0f, 1.0f});
        break;
    case ShaderConst::LIGHT_DIRECTION:
        // A light with no direction of its own, such as a plain point light, gets the unit x axis.
        if (spot) Put(out, spot->Direction(), 0.0f);
        else if (directional) Put(out, directional->Direction(), 0.0f);
        else Put(out, {1.0f, 0.0f, 0.0f, 0.0f});
        break;
    case ShaderConst::LIGHT_AMBIENT: Put(out, on ? light->ambient : black, 1.0f); break;
    // The enum has no names for kinds 18 and 19; they are reached as offsets from LIGHT_AMBIENT
    // (17), diffuse first and then specular.
    case ShaderConst::LIGHT_AMBIENT + 1: Put(out, on ? light->diffuse : black, 1.0f); break;
    case ShaderConst::LIGHT_AMBIENT + 2: Put(out, on ? light->specular : black, 1.0f); break;
    case ShaderConst::LIGHT_SPOT:
        // The angle is stored in degrees, as OpenGL's cut-off takes it.
        if (lightKind == Light::SPOT) {
            // The program gets the angle in degrees with its cosine and sine, so it need not
            // compute them: 60 degrees gives 60, 0.5, about 0.866 and the exponent. The
            // dereference of spot relies on a light of kind SPOT being a SpotLight.
            const float radians = spot->angle * std::numbers::pi_v<float> / 180.0f;
            Put(out, {spot->angle, std::cos(radians), std::sin(radians), spot->exponent});
        } else {
            // The same values as a spot of angle 0 and exponent 1, as cos 0 is 1 and sin 0 is 0.
            Put(out, {0.0f, 1.0f, 0.0f, 1.0f});
        }
        break;
    case ShaderConst::LIGHT_ATTENUATION:
        if (light) Put(out, {light->constant, light->linear, light->quadratic, light->intensity});
        else Put(out, {0.0f, 0.0f, 0.0f, 0.0f});
        break;
    default: break;
    }
}

}  // namespace

// Works in place on the constant's floats. Where the camera or state is missing, or the kind has
// no case (3, 22 and 23 among them), the floats keep what they held.
void Renderer::GetShaderConstantValue(std::span<float> out, const Geometry* geometry, std::int32_t kind,
                                      std::int32_t option)
{
    const Camera* camera = m_camera.Get();
    const FogState* fog = Collapsed<FogState>(geometry, RenderState::FOG);
    const MaterialState* material = Collapsed<MaterialState>(geometry, RenderState::MATERIAL);
    switch (kind) {
    case ShaderConst::CAMERA_LOCATION:
    case ShaderConst::MODEL_VIEW_PROJECTION:
    case ShaderConst::MODEL_VIEW:
    case ShaderConst::PROGRAM_MATRIX:
    case ShaderConst::PROJECTION:
        if (camera) Put(out, camera->GetLocation(), 1.0f);
        break;
    case ShaderConst::CAMERA_UP:
        if (camera) Put(out, camera->GetUp(), 0.0f);
        break;
    case ShaderConst::CAMERA_LEFT:
        if (camera) Put(out, camera->GetLeft(), 0.0f);
        break;
    case ShaderConst::FOG_COLOR:
        if (fog) Put(out, fog->color, 1.0f);
        break;
    case ShaderConst::FOG_PARAMETERS:
        // The fourth float is a switch the program can multiply by: fog from 10 to 100 with
        // density 0.5 gives 10, 100, 0.5 and then 1 when enabled or 0 when not.
        if (fog) Put(out, {fog->start, fog->end, fog->density, fog->enabled ? 1.0f : 0.0f});
        break;
    case ShaderConst::MATERIAL_EMISSIVE:
        if (material) PutRgb(out, material->emissive);
        break;
    // Kinds 11 to 13 are offsets from MATERIAL_EMISSIVE (10): ambient, diffuse, specular. The
    // order must match the kind numbers stored in shader files.
    case ShaderConst::MATERIAL_EMISSIVE + 1:
        if (material) PutRgb(out, material->ambient);
        break;
    case ShaderConst::MATERIAL_EMISSIVE + 2:
        if (material) PutRgb(out, material->diffuse);
        break;
    case ShaderConst::MATERIAL_EMISSIVE + 3:
        if (material) PutRgb(out, material->specular);
        break;
    case ShaderConst::MATERIAL_SHININESS:
        // Fills the first float; the other three of the register are left as stored.
        if (material) Put(out, {material->shininess});
        break;
    default:
        // The range test takes in kinds 15 to 21, with the unnamed 18 and 19. The option matters
        // for these kinds alone.
        if (kind >= ShaderConst::LIGHT_POSITION && kind <= ShaderConst::LIGHT_ATTENUATION)
            PutLightValue(out, LightAt(geometry, option), kind);
        break;
    }
}

}  // namespace Vesk
