// The scene effects, one after another, two seconds each: a flare stream rising, billboards on a
// sphere's vertices, metaballs merging, a swaying quad with its trail, a field of TCB curves
// growing, a TCB curve morphing, a displaced relief and a sphere with spikes. Each host stands at
// the origin for its two seconds and far above the view otherwise. The quads wear the document's
// glow picture, drawn additively; the relief rises from the document's relief picture.

#include "binding/FloatDudaController.h"
#include "binding/VectorDudaControllers.h"
#include "engine/effects/EffectBillboard.h"
#include "engine/effects/EffectBillboardWithTrail.h"
#include "engine/effects/EffectMetaballs.h"
#include "engine/effects/EffectModel.h"
#include "engine/effects/EffectSpikes.h"
#include "engine/effects/EffectStream.h"
#include "engine/effects/EffectTCBCurveField.h"
#include "engine/effects/EffectTCBCurveMorph.h"
#include "engine/effects/EffectTexDisplacement.h"
#include "engine/geometry/TriMesh.h"
#include "engine/render/ValueStates.h"
#include "tools/scene/Cameras.h"
#include "tools/scene/Keys.h"
#include "tools/scene/Picture.h"
#include "tools/scene/ScenePart.h"
#include "tools/scene/States.h"

#include <cmath>
#include <string>

namespace show {

namespace {

using Vesk::FloatDudaController;
using Vesk::FloatRawKey;
using Vesk::Vector3;
using Vesk::Vector3RawKey;

constexpr float kStart = 0.0f;   // the scene's clock starts with its layer
constexpr float kSlot = 2.0f;    // seconds per effect
constexpr Vector3 kAway{0, 1000, 0};

// A sphere as a triangle list with its normals: rings x segments quads of two triangles.
Vesk::Pointer<Vesk::TriMesh> MakeSphere(const char* name, float radius, int rings, int segments)
{
    std::vector<Vector3> corners;
    auto at = [&](int ring, int segment) {
        const float theta = 3.14159265f * static_cast<float>(ring) / static_cast<float>(rings);
        const float phi = 6.2831853f * static_cast<float>(segment) / static_cast<float>(segments);
        return Vector3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
            for (const Vector3& p : {at(r, s), at(r + 1, s + 1), at(r + 1, s), at(r, s), at(r, s + 1), at(r + 1, s + 1)})
                corners.push_back(p);
    const auto count = static_cast<std::int32_t>(corners.size());
    auto* vertices = new Vesk::SmartVector3fDataContainer(count);
    auto* normals = new Vesk::SmartVector3fDataContainer(count);
    for (std::int32_t i = 0; i < count; ++i) {
        (*normals)[i] = corners[static_cast<std::size_t>(i)];
        (*vertices)[i] = corners[static_cast<std::size_t>(i)] * radius;
    }
    Vesk::Pointer<Vesk::TriMesh> mesh = new Vesk::TriMesh(count, vertices, normals, nullptr, nullptr, count / 3, nullptr);
    mesh->SetName(name);
    mesh->UpdateModelBound();
    return mesh;
}

// A mesh without triangles, for the effects that draw from nothing of their host's geometry.
Vesk::Pointer<Vesk::TriMesh> MakeHost(const char* name)
{
    Vesk::Pointer<Vesk::TriMesh> mesh = new Vesk::TriMesh;
    mesh->SetName(name);
    return mesh;
}

// Diffuse and a glow of the same colour, so that lines and quads show whatever the lights do.
// Opaque: the material's alpha is its transparency.
void Paint(Vesk::Spatial& on, const char* name, const Vesk::ColorRGB& colour, float glow)
{
    auto* material = new Vesk::MaterialState;
    material->SetName(name);
    material->alpha = 0.0f;
    material->diffuse = colour;
    material->ambient = colour * 0.3f;
    material->emissive = colour * glow;
    on.SetRenderState(material);
}

void Additive(Vesk::Spatial& on, const char* name)
{
    Vesk::AlphaState* alpha = Blended(on, name);
    alpha->srcBlend = Vesk::SBF_SRC_ALPHA;
    alpha->dstBlend = Vesk::DBF_ONE;
}

// Keys that hold their last value once they are over, rather than repeat.
template <class C>
C* Once(Vesk::Object& target, std::int32_t paramId, const char* name, std::vector<typename C::RawKeys::value_type> keys,
        std::int32_t keyType = Vesk::DudaController::KEY_LINEAR)
{
    C* controller = Keyed<C>(target, paramId, name, std::move(keys), keyType);
    controller->SetOrt(Vesk::DudaController::ORT_AFTER, 0);
    return controller;
}

// The glow picture on a host's quads, added to what lies behind them. They test depth but write
// none, or the black rim of a near quad would cut into the quads behind it.
void Glowing(Vesk::Spatial& on, const char* name)
{
    const std::string prefix = name;
    Additive(on, (prefix + ".Alpha").c_str());
    on.SetRenderState(Picture((prefix + " glow").c_str(), "Glow"));
    DepthTested(on, prefix + ".Depth", false);
}

// The node at `place` from `early` seconds before slot `slot` to the slot's end, away before and
// after.
void ShowIn(Vesk::Spatial& node, int slot, const char* name, const Vector3& place = {}, float early = 0.0f)
{
    const float from = kStart + kSlot * static_cast<float>(slot) - early;
    std::vector<Vector3RawKey> keys;
    if (from > 0) keys.push_back(KeyAt<Vector3RawKey>(0, {kAway.x, kAway.y, kAway.z}));
    keys.push_back(KeyAt<Vector3RawKey>(from, {place.x, place.y, place.z}));
    keys.push_back(KeyAt<Vector3RawKey>(from + early + kSlot, {kAway.x, kAway.y, kAway.z}));
    Once<Vesk::Vector3DudaController>(node, Vesk::Spatial::PARAM_LOCAL_TRANSLATE, name, std::move(keys),
                                      Vesk::DudaController::KEY_HOLD);
}

// From v0 at t0 to v1 at t1, both in seconds of the layer; none of the members ramped is an angle
// in radians.
FloatDudaController* Ramp(Vesk::Object& target, std::int32_t id, const char* name, float t0, float v0, float t1, float v1)
{
    return Once<FloatDudaController>(target, id, name,
                                     {KeyAt<FloatRawKey>(kStart + t0, {v0}), KeyAt<FloatRawKey>(kStart + t1, {v1})},
                                     kLinearAsIs);
}

void BuildStream(Vesk::Node& world)
{
    // The threads run along the host's z, turned upwards; flares fade and redden as they rise.
    Vesk::Pointer<Vesk::TriMesh> host = MakeHost("Flares");
    host->LocalRotate() = Vesk::Quaternion::FromAxisAngle(Vector3(1, 0, 0), -1.5707964f);
    ShowIn(*host, 0, "Flares shown", {0, -4, 0});
    Paint(*host, "Flares.Material", {1.0f, 0.8f, 0.5f}, 0.6f);
    Glowing(*host, "Flares");
    auto* stream = new Vesk::EffectStream;
    stream->SetName("Flare stream");
    stream->threads = 12, stream->flares = 50, stream->length = 8, stream->speed = 1.5f;
    stream->radius = 3, stream->spread = 0.25f, stream->sizeX = stream->sizeY = 0.5f;
    // Evaluated per flare at its age along its thread, from 0 to 1.
    Once<FloatDudaController>(*stream, Vesk::EffectStream::PARAM_ALPHA, "Flare fade",
                              {KeyAt<FloatRawKey>(0, {1.0f}), KeyAt<FloatRawKey>(1, {0.1f})}, kLinearAsIs);
    Once<Vesk::ColorRGBDudaController>(*stream, Vesk::EffectStream::PARAM_COLOR, "Flare colour",
                                         {KeyAt<Vesk::ColorRGBRawKey>(0, {1, 1, 0.7f}), KeyAt<Vesk::ColorRGBRawKey>(1, {1, 0.3f, 0.1f})});
    host->AttachEffectState(stream);
    world.AttachChild(host.Get());
}

void BuildBillboards(Vesk::Node& world)
{
    // The sphere turns, so that the round glows move: spun in the view plane they would look the
    // same.
    Vesk::Pointer<Vesk::TriMesh> sphere = MakeSphere("Billboard sphere", 2.5f, 6, 10);
    ShowIn(*sphere, 1, "Billboards shown");
    Keyed<Vesk::QuaternionDudaController>(*sphere, Vesk::Spatial::PARAM_LOCAL_ROTATE, "Billboard sphere turn",
                                           {TurnAt(0, {0.3f, 1, 0}, 0), TurnAt(2, {0.3f, 1, 0}, 120)});
    Paint(*sphere, "Billboard sphere.Material", {0.3f, 0.8f, 1.0f}, 0.5f);
    Glowing(*sphere, "Billboard sphere");
    auto* quads = new Vesk::EffectBillboard;
    quads->SetName("Billboards");
    quads->sizeX = quads->sizeY = 1.0f;
    Ramp(*quads, Vesk::EffectBillboard::PARAM_ANGLE, "Billboard spin", 2, 0, 4, 180);
    sphere->AttachEffectState(quads);
    world.AttachChild(sphere.Get());
}

void BuildMetaballs(Vesk::Node& world)
{
    Vesk::Pointer<Vesk::TriMesh> host = MakeHost("Metaballs");
    ShowIn(*host, 2, "Metaballs shown");
    Paint(*host, "Metaballs.Material", {0.9f, 0.35f, 0.6f}, 0.1f);
    auto* balls = new Vesk::EffectMetaballs;
    balls->SetName("Metaballs");
    balls->size = {7, 7, 7};
    for (int a = 0; a < 3; ++a) balls->resolution[a] = balls->maxResolution[a] = 28;
    const float radius[3] = {1.0f, 0.8f, 0.9f};
    const float from[3] = {-2.0f, 2.0f, 0.0f}, to[3] = {0.5f, -0.5f, 0.0f};
    for (int k = 0; k < 3; ++k) {
        balls->balls[k] = {1, radius[k], {}, {from[k], k == 2 ? 1.5f : 0.0f, 0}};
        const std::int32_t centreX = Vesk::EffectMetaballs::PARAM_BALL_FIRST + 7 * k + 4;
        Ramp(*balls, centreX, k == 0 ? "Ball 0 x" : k == 1 ? "Ball 1 x" : "Ball 2 x", 4, from[k], 6, to[k]);
    }
    Ramp(*balls, Vesk::EffectMetaballs::PARAM_BALL_FIRST + 7 * 2 + 5, "Ball 2 y", 4, 1.5f, 6, -0.3f);
    host->AttachEffectState(balls);
    world.AttachChild(host.Get());
}

void BuildTrail(Vesk::Node& world)
{
    // Three comets on a turning triangle fly a figure of eight. They set out unseen before their
    // slot (no size, no trail), so that the trail, which retraces the past, already reaches
    // back along their path when they appear; it goes when they go, or it would reach back from
    // far above the view into the next slot. Times fall on the document's tick grid (1/64 s), where
    // keys are resampled: a held key between grid ticks would be blended with its neighbours.
    constexpr float kEarly = 0.75f, kLength = 0.7f;
    const float from = kStart + kSlot * 3 - kEarly, until = kStart + kSlot * 4;
    Vesk::Pointer<Vesk::Node> orbit = new Vesk::Node;
    orbit->SetName("Comet orbit");
    ShowIn(*orbit, 3, "Comet shown", {}, kEarly);
    std::vector<Vector3RawKey> path;
    constexpr int kSteps = 11;
    for (int k = 0; k <= kSteps; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / kSteps;
        path.push_back(KeyAt<Vector3RawKey>(from + (until - from) * static_cast<float>(k) / kSteps,
                                            {3.0f * std::sin(a), 2.0f * std::sin(2.0f * a), 0}));
    }

    auto* corners = new Vesk::SmartVector3fDataContainer(3);
    for (int k = 0; k < 3; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / 3.0f;
        (*corners)[k] = {0.9f * std::cos(a), 0.9f * std::sin(a), 0};
    }
    Vesk::Pointer<Vesk::TriMesh> host = new Vesk::TriMesh(3, corners, nullptr, nullptr, nullptr, 0, nullptr);
    host->SetName("Comets");
    host->UpdateModelBound();
    Keyed<Vesk::Vector3DudaController>(*host, Vesk::Spatial::PARAM_LOCAL_TRANSLATE, "Comet path", path,
                                        Vesk::DudaController::KEY_SMOOTH);
    Keyed<Vesk::QuaternionDudaController>(*host, Vesk::Spatial::PARAM_LOCAL_ROTATE, "Comets turn",
                                           {TurnAt(0, {0, 0, 1}, 0), TurnAt(0.5f, {0, 0, 1}, 120)});
    Paint(*host, "Comets.Material", {1.0f, 0.9f, 0.3f}, 0.7f);
    Glowing(*host, "Comets");
    auto* trail = new Vesk::EffectBillboardWithTrail;
    trail->SetName("Comet trail");
    trail->mode = Vesk::EffectBillboardWithTrail::MODE_VERTICES;
    trail->segments = 24, trail->lineWidth = 3, trail->trailColor = {1.0f, 0.6f, 0.2f};
    trail->offsetType = 1, trail->amplitude = 0.2f, trail->phaseScale = 9;
    for (std::int32_t size : {Vesk::EffectBillboardWithTrail::PARAM_SIZE_X, Vesk::EffectBillboardWithTrail::PARAM_SIZE_Y})
        Once<FloatDudaController>(*trail, size, size == Vesk::EffectBillboardWithTrail::PARAM_SIZE_X ? "Comet width" : "Comet height",
                                  {KeyAt<FloatRawKey>(0, {0}), KeyAt<FloatRawKey>(from + kEarly, {1.2f})},
                                  Vesk::DudaController::KEY_HOLD);
    Once<FloatDudaController>(*trail, Vesk::EffectBillboardWithTrail::PARAM_TRAIL_LENGTH, "Comet trail length",
                              {KeyAt<FloatRawKey>(0, {0}), KeyAt<FloatRawKey>(from + kEarly, {kLength}),
                               KeyAt<FloatRawKey>(until, {0})},
                              Vesk::DudaController::KEY_HOLD);
    host->AttachEffectState(trail);
    orbit->AttachChild(host.Get());
    world.AttachChild(orbit.Get());
}

void BuildCurves(Vesk::Node& world)
{
    Vesk::Pointer<Vesk::TriMesh> fieldHost = MakeHost("Curve field");
    ShowIn(*fieldHost, 4, "Curve field shown");
    Paint(*fieldHost, "Curve field.Material", {0.5f, 1.0f, 0.6f}, 0.6f);
    auto* field = new Vesk::EffectTCBCurveField;
    field->SetName("Curve field");
    auto& f = field->Curves().params;
    f.curveCount = 16, f.keyCount = 6, f.spreadX = 8, f.spreadY = 6, f.spreadZ = 4, f.seed = 5, f.lineWidth = 2;
    f.tension = -0.3f;
    Ramp(*field, Vesk::EffectState::PARAM_FIRST + 12, "Curves grow", 8, 0.05f, 9.5f, 1.0f);
    fieldHost->AttachEffectState(field);
    world.AttachChild(fieldHost.Get());

    Vesk::Pointer<Vesk::TriMesh> morphHost = MakeHost("Curve morph");
    ShowIn(*morphHost, 5, "Curve morph shown");
    Paint(*morphHost, "Curve morph.Material", {1.0f, 0.5f, 1.0f}, 0.6f);
    auto* morph = new Vesk::EffectTCBCurveMorph;
    morph->SetName("Curve morph");
    auto& m = morph->Curves().params;
    m.curveCount = 6, m.keyCount = 5, m.spreadX = 8, m.spreadY = 6, m.spreadZ = 3, m.seed = 11;
    m.sampleCount = 80, m.lineWidth = 4;
    Ramp(*morph, Vesk::EffectTCBCurveMorph::PARAM_MORPH_POSITION, "Morph walk", 10, 0, 12, 4);
    morphHost->AttachEffectState(morph);
    world.AttachChild(morphHost.Get());
}

void BuildRelief(Vesk::Node& world)
{
    // Seen from above at a slant: terraces of the relief picture rise from its sea.
    Vesk::Pointer<Vesk::TriMesh> host = MakeHost("Relief");
    host->LocalRotate() = Vesk::Quaternion::FromAxisAngle(Vector3(1, 0, 0), -1.0f);
    ShowIn(*host, 6, "Relief shown", {0, -0.8f, 0});
    Paint(*host, "Relief.Material", {0.8f, 0.7f, 0.5f}, 0.0f);
    host->SetRenderState(Picture("Relief picture", "Relief"));
    auto* relief = new Vesk::EffectTexDisplacement;
    relief->SetName("Relief");
    relief->gridWidth = relief->gridDepth = 7;
    relief->columns = relief->rows = 16;
    Ramp(*relief, Vesk::EffectTexDisplacement::PARAM_HEIGHT_SCALE, "Relief rise", 12, 0.1f, 14, 3);
    host->AttachEffectState(relief);
    world.AttachChild(host.Get());
}

void BuildSpikes(Vesk::Node& world)
{
    // The sphere, lit, and on a copy of its vertices the spikes, glowing: B and C stand along each
    // normal, half out of the sphere, and A lies on it. Both turn together.
    Vesk::Pointer<Vesk::Node> turn = new Vesk::Node;
    turn->SetName("Spiky sphere turn");
    ShowIn(*turn, 7, "Spikes shown");
    Keyed<Vesk::QuaternionDudaController>(*turn, Vesk::Spatial::PARAM_LOCAL_ROTATE, "Spiky sphere spin",
                                           {TurnAt(0, {0, 1, 0}, 0), TurnAt(2, {0, 1, 0}, 60)});
    world.AttachChild(turn.Get());
    Vesk::Pointer<Vesk::TriMesh> sphere = MakeSphere("Spiky sphere", 2.0f, 8, 12);
    Paint(*sphere, "Spiky sphere.Material", {0.4f, 0.6f, 0.9f}, 0.1f);
    sphere->AttachEffectState(new Vesk::EffectModel);
    turn->AttachChild(sphere.Get());

    Vesk::Pointer<Vesk::TriMesh> host = MakeSphere("Spikes host", 2.0f, 8, 12);
    Paint(*host, "Spikes.Material", {1.0f, 0.75f, 0.4f}, 0.8f);
    Glowing(*host, "Spikes");
    // Twisted, a spike's quads turn their backs to the view as often as their fronts.
    BothSides(*host, "Spikes.Cull");
    auto* spikes = new Vesk::EffectSpikes;
    spikes->SetName("Spikes");
    spikes->quads[0].sizeX = spikes->quads[0].sizeY = 0.5f;
    spikes->quads[1] = {1.8f, 0.3f, 0, 0};  // B: x along the normal
    spikes->quads[2] = {0.3f, 1.8f, 0, 0};  // C: y along the normal
    Ramp(*spikes, Vesk::EffectSpikes::PARAM_ANGLE, "Spike twist", 14, 0, 16, 90);
    host->AttachEffectState(spikes);
    turn->AttachChild(host.Get());
}

}  // namespace

void BuildEffectsCamera(SceneBuild& scene)
{
    Carry(scene, Lens(50.0f, 1.0f, 100.0f), "Effects camera", {0.0f, 0.0f, 12.0f});
}

void BuildEffects(SceneBuild& scene)
{
    BuildStream(scene.world);
    BuildBillboards(scene.world);
    BuildMetaballs(scene.world);
    BuildTrail(scene.world);
    BuildCurves(scene.world);
    BuildRelief(scene.world);
    BuildSpikes(scene.world);
}

}  // namespace show
