// The halls' camera walks from the first hall through both doorways into the last in eight
// seconds, glancing right at the picture, left at the glass and right at the gem. Its path is a
// keyframe controller's: keys of place and turn in the controller itself, played once.
#include "engine/controllers/KeyframeController.h"
#include "tools/scene/Cameras.h"

#include <algorithm>
#include <iterator>

namespace show {

void BuildHallsCamera(SceneBuild& scene)
{
    Vesk::CameraNode* node = Carry(scene, Lens(55.0f, 0.2f, 60.0f, "Walker"), "Walker node", {0.0f, 1.7f, 4.5f});

    auto* walk = new Vesk::KeyframeController;
    walk->SetName("Walk");
    const float radians = 3.14159265f / 180.0f;
    // Place and heading (degrees, left positive) at each key's time.
    const struct {
        float time;
        Vesk::Vector3 at;
        float heading;
    } keys[] = {
        {0.0f, {0.0f, 1.7f, 4.5f}, 0},    {1.5f, {0.3f, 1.7f, 1.0f}, -18}, {3.0f, {0.2f, 1.6f, -3.5f}, -4},
        {4.5f, {-0.1f, 1.7f, -8.5f}, 16}, {6.0f, {0.2f, 1.7f, -13.5f}, -20}, {8.0f, {0.0f, 1.6f, -21.0f}, 0},
    };
    // Sampled every quarter second along Catmull-Rom curves through the keys, so the walk eases
    // through its turns instead of jolting at each key between the controller's straight lines.
    const int last = static_cast<int>(std::size(keys)) - 1;
    for (int k = 0; k < last; ++k)
        for (float t = keys[k].time; t < keys[k + 1].time - 1e-4f; t += 0.25f) {
            const auto& p0 = keys[std::max(k - 1, 0)];
            const auto& p1 = keys[k];
            const auto& p2 = keys[k + 1];
            const auto& p3 = keys[std::min(k + 2, last)];
            const float u = (t - p1.time) / (p2.time - p1.time), u2 = u * u, u3 = u2 * u;
            auto spline = [&](auto a, auto b, auto c, auto d) {
                return ((b * 2.0f) + (c - a) * u + (a * 2.0f - b * 5.0f + c * 4.0f - d) * u2 +
                        (b * 3.0f - a - c * 3.0f + d) * u3) * 0.5f;
            };
            walk->sharedTimes.push_back(t);
            walk->translate.keys.push_back(spline(p0.at, p1.at, p2.at, p3.at));
            const float heading = spline(p0.heading, p1.heading, p2.heading, p3.heading);
            walk->rotate.keys.push_back(Vesk::Quaternion::FromAxisAngle({0, 1, 0}, heading * radians));
        }
    walk->sharedTimes.push_back(keys[last].time);
    walk->translate.keys.push_back(keys[last].at);
    walk->rotate.keys.push_back(Vesk::Quaternion::FromAxisAngle({0, 1, 0}, keys[last].heading * radians));
    // Shared times need a key of each channel at each time: the walker stays his size.
    walk->scale.keys.assign(walk->sharedTimes.size(), 1.0f);
    walk->SetRepeatType(Vesk::Controller::RT_CLAMP);
    walk->SetMinTime(0.0f);
    walk->SetMaxTime(8.0f);
    node->AttachController(walk);
}

}  // namespace show
