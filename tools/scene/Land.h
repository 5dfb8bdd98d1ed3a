#pragma once
// The land of the terrain flight: one height function that both the scene builder (the terrain
// page's samples) and the map painter (the picture laid over the page) read, so that the
// picture's meadows, rock and snow sit where the page's valley, slopes and peaks are.

#include <algorithm>
#include <cmath>

namespace show {

// Grid vertices per side of the page, their spacing, and the height of the land's 1 above its 0,
// in world units: the page is 64 across.
constexpr int kLandSize = 129;
constexpr float kLandSpacing = 0.5f;
constexpr float kLandRelief = 14.0f;

// Where the valley floor runs across the page at v (0 to 1 along the flight): a slow meander.
inline float ValleyAt(float v) { return 0.5f + 0.07f * std::sin(v * 6.0f + 0.6f) + 0.025f * std::sin(v * 15.0f); }

// The height at (u, v), both 0 to 1 across the page: 0 at the valley floor, rising to ridges and
// peaks up to about 1 either side of it.
inline float LandHeight(float u, float v)
{
    const float across = std::fabs(u - ValleyAt(v));
    const float t = std::clamp((across - 0.035f) / 0.3f, 0.0f, 1.0f);
    const float walls = t * t * (3.0f - 2.0f * t);
    const float hills = 0.55f + 0.22f * std::sin(u * 23.0f + 1.3f) * std::sin(v * 19.0f + 0.4f) +
                        0.13f * std::sin(u * 51.0f + v * 37.0f) + 0.07f * std::sin(u * 97.0f - v * 83.0f);
    const float floor = 0.02f * (1.0f + std::sin(u * 70.0f) * std::sin(v * 60.0f));
    return std::clamp(floor + walls * (0.25f + 0.75f * hills) * hills * 1.5f, 0.0f, 1.0f);
}

}  // namespace show
