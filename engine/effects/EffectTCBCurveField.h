#pragma once
// A field of smooth random space curves drawn as line strips fading from their start to their
// end: Kochanek-Bartels curves through seeded random keys in a box, fanning out of the origin, or
// running between the host mesh's vertices.

#include "engine/effects/EffectRecord.h"
#include "engine/effects/TCBCurveBundle.h"

namespace Vesk {

class EffectTCBCurveField : public RecordedEffect<EffectTCBCurveField> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    EffectTCBCurveField();

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetEffectKind() const override { return TCB_CURVE_FIELD; }
    bool Draw() override;

    TCBCurveBundle& Curves() { return m_curves; }
    // The curves brought up to the parameters and the host, as Draw does first.
    void Update();

    template <class Self, class Visit>
    static void VisitRecord(Self& self, Visit visit)
    {
        TCBCurveBundle::VisitParams(self.m_curves, visit);
    }

protected:
    ~EffectTCBCurveField() override = default;

private:
    TCBCurveBundle m_curves;
};

}  // namespace Vesk
