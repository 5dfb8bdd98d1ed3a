#pragma once
// Streams of flares: camera-facing quads flowing along up to 16 parallel threads in +z from a
// fixed pattern around the host's origin, swaying on a sine and a cosine with a random jitter,
// and wrapping back to their thread's start after `length`. The pattern is replayed every frame
// from a seed drawn at construction, so only the time moves it. Controllers bound to the width
// and height factors, spread, colour and alpha are evaluated per flare at a time that follows the
// flare's age along its thread.

#include "engine/effects/EffectRecord.h"
#include "engine/effects/EffectSupport.h"
#include "foundation/ColorRGB.h"
#include "foundation/Vector3.h"

#include <vector>

namespace Vesk {

class EffectStream : public RecordedEffect<EffectStream> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    enum Param : std::int32_t {
        PARAM_FLARES = PARAM_FIRST,
        PARAM_SPEED,
        PARAM_SIZE_X,
        PARAM_SIZE_Y,
        PARAM_LENGTH,
        PARAM_RADIUS,
        PARAM_THREADS,
        PARAM_ANGLE,
        PARAM_TIME_SCALE,
        PARAM_TIME_SHIFT,
        PARAM_WIDTH_FACTOR,
        PARAM_HEIGHT_FACTOR,
        PARAM_SPREAD,
        PARAM_COLOR,
        PARAM_ALPHA
    };
    // The thread pattern has this many base points; more threads are drawn as this many.
    static constexpr std::int32_t MAX_THREADS = 16;
    // More flares than this in all threads together are not built, as an allocation that failed:
    // the buffer is made again every frame.
    static constexpr std::int64_t MAX_FLARES = std::int64_t(1) << 18;

    EffectStream();

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetEffectKind() const override { return STREAM; }
    // Controllers at the time as given; the time is kept for the draw.
    bool UpdateTime(float time) override;
    // False, nothing drawn and no state pushed, without an owner, for a length whose hundredth
    // parts truncate to 0, or for more than MAX_FLARES flares.
    bool Draw() override;

    using Flare = ColouredQuad;
    // The flares for the modelview given (column-major), in thread then flare order; false when
    // Draw would draw nothing.
    bool BuildFlares(const float modelview[16], std::vector<Flare>& flares);

    std::int32_t GetSeed() const { return m_seed; }
    void SetSeed(std::int32_t seed) { m_seed = seed; }
    float GetTime() const { return m_time; }

    std::int32_t flares = 100;
    float speed = 20.0f;
    float sizeX = 5.0f;
    float sizeY = 5.0f;
    float length = 100.0f;
    float radius = 10.0f;
    std::int32_t threads = 8;
    float angle = 0.0f;
    float timeScale = 1.0f;
    float timeShift = 0.0f;
    float widthFactor = 1.0f;
    float heightFactor = 1.0f;
    float spread = 1.0f;
    ColorRGB color{1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;

    template <class Self, class Visit>
    static void VisitRecord(Self& self, Visit visit)
    {
        visit(self.flares), visit(self.speed), visit(self.sizeX), visit(self.sizeY), visit(self.length);
        visit(self.radius), visit(self.threads), visit(self.angle), visit(self.timeScale), visit(self.timeShift);
        visit(self.widthFactor), visit(self.heightFactor), visit(self.spread), visit(self.color), visit(self.alpha);
    }

protected:
    ~EffectStream() override = default;

private:
    float m_time = 0.0f;
    std::int32_t m_seed;
    std::vector<Flare> m_flares;
};

}  // namespace Vesk
