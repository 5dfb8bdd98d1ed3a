// The terrain flight's camera: low down the valley for four seconds, following its bends, looking
// a little down the way ahead and banking into each turn. Its path is a keyframe controller's,
// keyed every tenth of a second, played once.
#include "engine/controllers/KeyframeController.h"
#include "tools/scene/Cameras.h"
#include "tools/scene/Flight.h"
#include "tools/scene/Land.h"
#include "tools/scene/ScenePart.h"

#include <cmath>
#include <string>

namespace show {

namespace {

using Vesk::Quaternion;
using Vesk::Vector3;

constexpr float kSeconds = 4.0f, kStep = 0.1f;
constexpr float kAltitude = 2.0f;  // above the valley floor
const float kPi = static_cast<float>(4.0 * std::atan(1.0));

// The land node stands the page up: page (x, y, height) is world (x, height, -y).
Vector3 World(float u, float v, float height)
{
    const float across = kLandSpacing * (kLandSize - 1);
    return {(u - 0.5f) * across, height, -(v - 0.5f) * across};
}

// Down the valley from near the page's near edge towards its middle, at a gently rising speed.
float AlongAt(float t) { return 0.08f + 0.36f * (t / kSeconds) + 0.02f * (t / kSeconds) * (t / kSeconds); }

Vector3 PlaceAt(float t)
{
    const float v = AlongAt(t), u = ValleyAt(v);
    return World(u, v, kLandRelief * LandHeight(u, v) + kAltitude + 0.25f * std::sin(t * 1.7f));
}

// The heading (about y, left positive) towards the valley a little ahead.
float HeadingAt(float t)
{
    const float v = AlongAt(t) + 0.05f;
    const Vector3 ahead = World(ValleyAt(v), v, 0.0f) - PlaceAt(t);
    return std::atan2(-ahead.x, -ahead.z);
}

Vesk::KeyframeController* Flight(const char* name, bool turning)
{
    auto* flight = new Vesk::KeyframeController;
    flight->SetName(name);
    const int keys = static_cast<int>(std::lround(kSeconds / kStep));
    for (int k = 0; k <= keys; ++k) {
        const float t = k * kStep;
        flight->sharedTimes.push_back(t);
        flight->translate.keys.push_back(PlaceAt(t));
        // Banked by how fast the heading turns, the nose a little down.
        const float turn = (HeadingAt(t + kStep) - HeadingAt(t - kStep)) / (2 * kStep);
        const Quaternion q = Quaternion::FromAxisAngle({0, 1, 0}, HeadingAt(t)) *
                             Quaternion::FromAxisAngle({1, 0, 0}, -8.0f * kPi / 180.0f) *
                             Quaternion::FromAxisAngle({0, 0, 1}, 0.35f * turn);
        flight->rotate.keys.push_back(turning ? q : Quaternion(1, 0, 0, 0));
    }
    // Shared times need a key of each channel at each time.
    flight->scale.keys.assign(flight->sharedTimes.size(), 1.0f);
    flight->SetRepeatType(Vesk::Controller::RT_CLAMP);
    flight->SetMinTime(0.0f);
    flight->SetMaxTime(kSeconds);
    return flight;
}

}  // namespace

void FollowFlight(Vesk::Spatial& spatial)
{
    spatial.LocalTranslate() = PlaceAt(0.0f);
    spatial.AttachController(Flight((std::string(spatial.GetName()) + " path").c_str(), false));
}

void BuildTerrainCamera(SceneBuild& scene)
{
    auto* camera = new Vesk::Camera;
    camera->SetName("Flyer");
    camera->SetFov(55.0f);
    // The page culls its blocks by the camera's own frustum: it must match the lens.
    camera->SetFrustumFromFov(55.0f, 4.0f / 3.0f, 0.3f, 70.0f);
    Carry(scene, camera, "Flyer node", PlaceAt(0.0f))->AttachController(Flight("Flight", true));
}

}  // namespace show
