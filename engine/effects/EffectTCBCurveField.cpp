/*
 * Each draw brings the curve bundle up to its parameters and the host mesh, then sends every
 * sampled curve out as one fading strip between the bundle's BeginLines and EndLines.
 */
#include "engine/effects/EffectTCBCurveField.h"

#include "engine/effects/EffectRecord.h"
#include "engine/geometry/TriMesh.h"

namespace Vesk {

constinit const TypeRecord EffectTCBCurveField::TYPE("EffectTCBCurveField", &EffectState::TYPE);

EffectTCBCurveField::EffectTCBCurveField() { RegisterRecordParams(*this); }

std::unique_ptr<StringTree> EffectTCBCurveField::DumpFields(bool expand) { return DumpEffect(*this, expand); }

void EffectTCBCurveField::Update() { m_curves.Update(As<TriMesh>(GetOwner())); }

bool EffectTCBCurveField::Draw()
{
    Update();
    m_curves.BeginLines();
    // Update must come first: a changed sample count forces a rebuild there, so n matches each
    // vector's length.
    const std::int32_t n = m_curves.params.sampleCount;
    for (const std::vector<Vector3>& samples : m_curves.GetSamples())
        m_curves.DrawFadingStrip(n, [&samples](std::int32_t i) { return samples[static_cast<std::size_t>(i)]; });
    TCBCurveBundle::EndLines();
    return true;
}

}  // namespace Vesk
