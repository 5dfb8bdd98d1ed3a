/*
 * Two neighbouring curves of the bundle are blended point by point into one strip, which is then
 * drawn with a fade. BuildStrip refreshes the bundle before reading its samples, and an empty
 * strip ends the draw before any GL state is pushed.
 */
#include "engine/effects/EffectTCBCurveMorph.h"

#include "engine/effects/EffectRecord.h"
#include "engine/geometry/TriMesh.h"
#include "foundation/FloatToInt.h"

#include <cmath>

namespace Vesk {

constinit const TypeRecord EffectTCBCurveMorph::TYPE("EffectTCBCurveMorph", &EffectState::TYPE);

EffectTCBCurveMorph::EffectTCBCurveMorph()
{
    RegisterRecordParams(*this);
}

std::unique_ptr<StringTree> EffectTCBCurveMorph::DumpFields(bool expand) { return DumpEffect(*this, expand); }

std::vector<Vector3> EffectTCBCurveMorph::BuildStrip()
{
    m_curves.Update(As<TriMesh>(GetOwner()));
    const auto& samples = m_curves.GetSamples();
    const auto count = static_cast<std::uint32_t>(samples.size());
    if (count == 0) return {};
    // A negative position wraps as its floor taken as an unsigned 32-bit value.
    const float whole = std::floor(morphPosition);
    // With 10 curves, position 9.25 gives i = 9, j = 0 and f = 0.25: three quarters of the last
    // curve and one quarter of the first.
    const std::uint32_t i = TruncateToUnsigned(whole) % count;
    const std::uint32_t j = i + 1 == count ? 0 : i + 1;
    const float f = morphPosition - whole;
    const std::vector<Vector3>& a = samples[i];
    const std::vector<Vector3>& b = samples[j];
    std::vector<Vector3> strip(a.size());
    // Rebuild gives all curves the same sample count, so b is as long as a.
    for (std::size_t k = 0; k < a.size(); ++k) strip[k] = a[k] * (1 - f) + b[k] * f;
    return strip;
}

bool EffectTCBCurveMorph::Draw()
{
    const std::vector<Vector3> strip = BuildStrip();
    if (strip.empty()) return true;
    m_curves.BeginLines();
    m_curves.DrawFadingStrip(static_cast<std::int32_t>(strip.size()),
                             [&strip](std::int32_t k) { return strip[static_cast<std::size_t>(k)]; });
    TCBCurveBundle::EndLines();
    return true;
}

}  // namespace Vesk
