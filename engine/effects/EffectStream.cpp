/*
 * Computes every flare afresh for each draw from the seed, the parameters and the stored time.
 * UpdateTime runs the controllers and keeps the time; Draw reads the modelview matrix, lets
 * BuildFlares fill m_flares and sends the quads to OpenGL. No flare position carries over between
 * frames. The per-flare controllers work through this effect's own members, which BuildFlares
 * reads straight after updating them, so those updates and reads must stay together.
 */
#include "engine/effects/EffectStream.h"

#include "engine/core/Controller.h"
#include "engine/core/Spatial.h"
#include "engine/effects/EffectRecord.h"
#include "engine/effects/EffectSupport.h"
#include "foundation/FloatToInt.h"
#include "foundation/Random.h"
#include "foundation/TryReserve.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace Vesk {

constinit const TypeRecord EffectStream::TYPE("EffectStream", &EffectState::TYPE);

namespace {

// The threads' start points on the y = 0 plane, in pattern units of radius / 100.
constexpr float kBase[EffectStream::MAX_THREADS][2] = {
    {-4, -3}, {18, 0},    {-22, -6}, {-2, -18}, {1, 8},    {-11, 17}, {10, 29}, {24, -18},
    {-31, 8}, {-15, -23}, {-9, 34},  {30, -6},  {-29, -21}, {27, 20}, {-24, 18}, {2, -31},
};

// With this scale a draw of 0 makes Sym(10) give -10, and a draw of 32767 gives 10.
constexpr float kInvRandMax = 3.0518509e-5f;  // 1 / 32767

// Uniform in [-a, a] and in [0, a], one draw each.
float Sym(float a) { return static_cast<float>(Random()) * a * 2.0f * kInvRandMax - a; }
float Uni(float a) { return static_cast<float>(Random()) * a * kInvRandMax; }

}  // namespace

EffectStream::EffectStream() : m_seed(Random())
{
    // BuildFlares finds its controllers by the PARAM ids, so VisitRecord must keep the order of
    // the enum.
    RegisterRecordParams(*this);
}

std::unique_ptr<StringTree> EffectStream::DumpFields(bool expand)
{
    return DumpEffect(*this, expand, [this] {
        return std::vector<std::string>{
            FormatInt("flares =", flares),          FormatFloat("speed =", speed),
            FormatFloat("size x =", sizeX),         FormatFloat("size y =", sizeY),
            FormatFloat("length =", length),        FormatFloat("radius =", radius),
            FormatInt("threads =", threads),        FormatFloat("angle =", angle),
            FormatFloat("time scale =", timeScale), FormatFloat("time shift =", timeShift),
        };
    });
}

bool EffectStream::UpdateTime(float time)
{
    UpdateControllers(*this, time);
    m_time = time;
    return true;
}

bool EffectStream::BuildFlares(const float modelview[16], std::vector<Flare>& out)
{
    out.clear();
    // The wrap is taken in hundredths of the length: below one there is nothing to wrap by.
    const std::int64_t wrap = TruncateToInt(length * 100.0f);
    if (length == 0.0f || wrap == 0 || !GetOwner()) return false;

    const std::int32_t threadCount = std::clamp(threads, 0, MAX_THREADS);
    const std::int32_t flareCount = std::max(flares, 0);
    // Taken in 64 bits, since 16 threads times a large flare count can exceed 32. The limit is
    // tested before any memory is reserved.
    const std::int64_t total = std::int64_t(threadCount) * flareCount;
    if (total > MAX_FLARES || !TryReserve(out, static_cast<std::size_t>(total))) return false;

    ViewAxes axes = ViewAxesOf(modelview, false);
    const Vector3 normal = axes.normal;  // not turned by the spin
    SpinAxes(axes, angle);
    const float hx = sizeX / 2, hy = sizeY / 2;

    // Looked up once, outside the loops. An entry may be null; that member then keeps one value
    // for all flares.
    Controller* const perFlare[] = {
        GetDudaController(PARAM_WIDTH_FACTOR), GetDudaController(PARAM_HEIGHT_FACTOR),
        GetDudaController(PARAM_SPREAD),       GetDudaController(PARAM_COLOR),
        GetDudaController(PARAM_ALPHA),
    };
    // White stays in force when the owner yields no material, as OwnDiffuse then leaves it alone.
    ColorRGB base{1.0f, 1.0f, 1.0f};
    OwnDiffuse(GetOwner(), base);

    // Restarts the random sequence, so each flare meets the same numbers every frame. That holds
    // only while each flare makes the same draws in the same order: jx, jy, then u.
    SeedRandom(static_cast<std::uint32_t>(m_seed));
    const float c = radius * 0.01f;
    const float t = m_time * timeScale + timeShift;
    for (std::int32_t thread = 0; thread < threadCount; ++thread) {
        const Vector3 start(kBase[thread][0] * c, 0.0f, kBase[thread][1] * c);
        for (std::int32_t f = 0; f < flareCount; ++f) {
            const float jx = Sym(radius);
            const float jy = Sym(radius);
            const float u = Uni(length);
            const float swayX = std::sin(u + t) + jx;
            // Adding pi per flare alternates the sign: even flares follow cos(t), odd ones
            // -cos(t).
            const float swayY = std::cos(static_cast<float>(f) * 3.1415927f + t) + jy;
            // With length 100, speed 20, u = 30 and t = 4, 110 becomes 11000, the remainder by
            // 10000 is 1000, and the flare is 10 along its thread at age 0.1. For a positive
            // length, a negative sum puts it behind the start, with age clamped to 0.
            const std::int64_t d = TruncateToInt((u + t * speed) * 100.0f) % wrap;  // sign of the dividend
            const float dist = static_cast<float>(d) * 0.01f;
            const float age = std::clamp(dist / length, 0.0f, 1.0f);
            for (Controller* controller : perFlare) {
                if (!controller) continue;
                const float lo = controller->GetMinTime(), hi = controller->GetMaxTime();
                // Age is spread over the controller's own range: for times 0 to 4, age 0.1
                // evaluates it at 0.4.
                controller->Update(lo + (hi - lo) * age);
            }
            const Vector3 centre(start.x + spread * swayX, start.y + spread * swayY, start.z + dist);
            const Vector3 rs = axes.right * hx * widthFactor, us = axes.up * hy * heightFactor;
            out.push_back({normal,
                           {base.r * color.r, base.g * color.g, base.b * color.b, alpha},
                           {centre - rs - us, centre + rs - us, centre + rs + us, centre - rs + us}});
        }
    }
    return true;
}

bool EffectStream::Draw()
{
    float modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    // Returns before the attribute push, so every push has its pop.
    if (!BuildFlares(modelview, m_flares)) return false;
    // The enable group holds the colour material switch; the lighting group holds its mode and the
    // material colours that glColor overwrites.
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_LINE_BIT);
    EnableColourMaterial();
    DrawColouredQuads(m_flares);
    glPopAttrib();
    return true;
}

}  // namespace Vesk
