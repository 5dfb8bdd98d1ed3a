#pragma once
// One line strip flowing through the curves of a random Kochanek-Bartels bundle: the morph
// position blends curve i into curve i + 1 (the last into the first) by its fraction, and walks
// through the bundle as it grows.

#include "engine/effects/EffectRecord.h"
#include "engine/effects/TCBCurveBundle.h"

namespace Vesk {

class EffectTCBCurveMorph : public RecordedEffect<EffectTCBCurveMorph> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    static constexpr std::int32_t PARAM_MORPH_POSITION = PARAM_FIRST + TCBCurveBundle::PARAM_COUNT;

    EffectTCBCurveMorph();

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetEffectKind() const override { return TCB_CURVE_MORPH; }
    // Without curves there is nothing to blend: nothing is drawn.
    bool Draw() override;

    TCBCurveBundle& Curves() { return m_curves; }
    // The curves brought up to date, then the blended strip's points; empty without curves.
    std::vector<Vector3> BuildStrip();

    float morphPosition = 0.0f;

    template <class Self, class Visit>
    static void VisitRecord(Self& self, Visit visit)
    {
        TCBCurveBundle::VisitParams(self.m_curves, visit);
        visit(self.morphPosition);
    }

protected:
    ~EffectTCBCurveMorph() override = default;

private:
    TCBCurveBundle m_curves;
};

}  // namespace Vesk
