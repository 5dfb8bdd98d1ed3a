/*
 * Builds the blur's parameters, samples them at a time and turns a copy index into a matrix, time
 * and alpha. Evaluate must run first, since GetCopyCount and GetCopyTransform read only the
 * channel state it stored. The index is a mixed-radix number with one digit per channel, and each
 * digit drives that channel's value and its share of the alpha loss.
 */
#include "plugins/effects2d/BlurGroup.h"

#include "foundation/Random.h"
#include "kit/core/FloatParamC.h"
#include "kit/core/IntParamC.h"

#include <climits>
#include <cmath>
#include <numbers>

namespace {

// A label's place is the parameter value it stands for, so the order must match StepType.
const char* const kStepTypes[] = {"RANDOM", "LINEAR", "QUADRATIC", "KUBIC", "EXPONENTIAL"};

struct BlockSpec
{
    const char* header;
    const char* start_name;
    const char* end_name;
    float start, end, step;
    int style;
};

// The Time block's one "  Step" is made apart; its entry names only the header.
const BlockSpec kBlocks[BlurGroup::CHANNEL_COUNT] = {
    {"Time", nullptr, nullptr, 0, 0, 0, 0},
    {"Rotation", "  Start Angle", "  End Angle", -30.0f, 30.0f, 5.0f, 0x41},
    {"Move X", "  Start Range", "  End Range", -50.0f, 50.0f, 5.0f, 0x1},
    {"Move Y", "  Start Range", "  End Range", -50.0f, 50.0f, 5.0f, 0x1},
    {"Scale X", "  Start Scale", "  End Scale", 1.0f, 1.2f, 0.01f, 0x21},
    {"Scale Y", "  Start Scale", "  End Scale", 1.0f, 1.2f, 5.0f, 0x21},
};

// Scales a random draw to a fraction: 0 gives 0 and 32767 gives 1.
constexpr float kInvRandMax = 1.0f / 32767.0f; // 3.0518509e-05

// Two's complement wrap into 32 bits, where the stored arithmetic is 32-bit.
int32_t Wrap32(int64_t v)
{
    // Going through unsigned drops the high bits: 2147483648 becomes -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// Truncation toward zero that stays defined out of range: the integer indefinite value, as the
// processor's conversion gives.
int32_t Truncate(double v)
{
    // The bounds are exclusive and one beyond the int range below, so -2147483648.9 still
    // truncates to INT_MIN. NaN fails both comparisons and gives INT_MIN too.
    return v > -2147483649.0 && v < 2147483648.0 ? static_cast<int32_t>(v) : INT_MIN;
}

// d^1 .. d^3 for the polynomial step types, 2^d for EXPONENTIAL.
float Factor(int32_t type, int32_t d)
{
    // At digit 0 the polynomial types give 0, so the first copy loses no alpha, while EXPONENTIAL
    // gives 1 and takes a full alpha step at once.
    const float fd = float(d);
    switch (type) {
    case BlurGroup::LINEAR: return fd;
    case BlurGroup::QUADRATIC: return fd * fd;
    case BlurGroup::KUBIC: return fd * fd * fd;
    case BlurGroup::EXPONENTIAL: return float(std::exp2(double(d)));
    default: return 0.0f;
    }
}

// The alpha a channel takes away: a fresh random fraction for RANDOM, else by the digit.
float AlphaFactor(const BlurGroup::ChannelState& c, int32_t d)
{
    return c.alpha_step_type == BlurGroup::RANDOM ? float(Vesk::Random()) * kInvRandMax : Factor(c.alpha_step_type, d);
}

// A channel's value between start and end, for its digit d of F frames.
float Value(const BlurGroup::ChannelState& c, int32_t d)
{
    // Digits run from 0 to frames - 1, so LINEAR starts at start and stops short of end: -30 to 30
    // over 2 frames gives -30 and 0. QUADRATIC gives -30 and -15. EXPONENTIAL divides by 2^frames
    // and gives -15 and 0, so it misses start as well.
    const float span = c.end - c.start, frames = float(c.frames);
    switch (c.step_type) {
    case BlurGroup::RANDOM: return c.start + float(Vesk::Random()) * kInvRandMax * span;
    case BlurGroup::LINEAR: return c.start + span / frames * float(d);
    case BlurGroup::QUADRATIC: return c.start + span / (frames * frames) * (float(d) * float(d));
    case BlurGroup::KUBIC:
        return c.start + span / (frames * frames * frames) * (float(d) * float(d) * float(d));
    case BlurGroup::EXPONENTIAL:
        return float(c.start + double(span) * std::exp2(double(d)) / std::exp2(double(c.frames)));
    default: return c.start;
    }
}

} // namespace

BlurGroup::BlurGroup(EffectPluginC* parent, int32_t group_id) : FixedParamGroupOf(parent, group_id)
{
    set_name("Blur");
    // The chunk is derived from the parameter id, so renumbering an id also changes where its
    // value is found in saved data.
    auto list = [&](const char* name, int value, int32_t id, int max) {
        IntParamC* p = IntParamC::create_new(this, name, value, id, 0x2, true, 0, max, 1);
        add(p, 0x2000 + uint32_t(id));
        return p;
    };
    auto labelled = [&](IntParamC* p, int count, const char* const* labels) {
        for (int v = 0; v < count; ++v)
            p->add_label_text(v, labels[v]);
    };
    auto real = [&](const char* name, float value, int32_t id, int style, float min, float max, float step) {
        add(FloatParamC::create_new(this, name, value, id, style, true, min, max, step), 0x2000 + uint32_t(id));
    };
    const char* const kBool[] = {"False", "True"};
    const char* const kSwitch[] = {"Disabled", "Enabled"};
    labelled(list("Enabled", 0, ENABLED, 1), 2, kBool);
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        const BlockSpec& b = kBlocks[c];
        labelled(list(b.header, 0, ParamId(c, HEADER), 1), 2, kSwitch);
        add(IntParamC::create_new(this, "  Frames", 2, ParamId(c, FRAMES), 0x1, true, 0, 0, 1),
            0x2000 + uint32_t(ParamId(c, FRAMES)));
        // Time keeps its step in the START slot and has no END, so ParamId moves its later offsets
        // down by one: its step type is id 4 and its last id is 6, right before Rotation's header
        // at 7.
        if (c == TIME) {
            add(IntParamC::create_new(this, "  Step", 160, ParamId(c, START), 0x1, true, 0, 0, 1),
                0x2000 + uint32_t(ParamId(c, START)));
        } else {
            real(b.start_name, b.start, ParamId(c, START), b.style, 0, 0, b.step);
            real(b.end_name, b.end, ParamId(c, END), b.style, 0, 0, b.step);
        }
        labelled(list("  Step Type", 0, ParamId(c, STEP_TYPE), 4), 5, kStepTypes);
        real("  Alpha Step", 0.1f, ParamId(c, ALPHA_STEP), 0x1, 0.0f, 1.0f, 0.01f);
        // The Time block's range stops at QUADRATIC, though all five are labelled.
        labelled(list("  AlphaStep Type", 0, ParamId(c, ALPHA_STEP_TYPE), c == TIME ? 2 : 4), 5,
                 kStepTypes);
    }
}

void BlurGroup::Evaluate(int32_t time)
{
    // Without parameters the state of the last evaluation stays in place.
    if (!has_params())
        return;
    auto integer = [&](int32_t id) { return ReadInt(id, time); };
    auto real = [&](int32_t id) { return ReadFloat(id, time); };
    m_enabled = uint8_t(integer(ENABLED));
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        ChannelState& s = m_channels[c];
        s.enabled = uint8_t(integer(ParamId(c, HEADER)));
        // A disabled channel counts as one frame, which leaves the product of the counts unchanged
        // and makes its digit 0 for an index within the count.
        s.frames = s.enabled ? int16_t(integer(ParamId(c, FRAMES))) : int16_t(1);
        if (c == TIME) {
            s.step = int16_t(integer(ParamId(c, START)));
        } else {
            s.start = real(ParamId(c, START));
            s.end = real(ParamId(c, END));
        }
        s.step_type = integer(ParamId(c, STEP_TYPE));
        s.alpha_step = real(ParamId(c, ALPHA_STEP));
        s.alpha_step_type = integer(ParamId(c, ALPHA_STEP_TYPE));
    }
}

int32_t BlurGroup::GetCopyCount() const
{
    if (!m_enabled)
        return 1;
    // Unsigned multiplication wraps where signed overflow would be undefined. With all six
    // channels on at 2 frames the count is 64; a single channel of -2 frames among ones gives -2,
    // returned as 0.
    uint32_t product = 1;
    for (const ChannelState& c : m_channels)
        product *= uint32_t(int32_t(c.frames));
    const int32_t count = int32_t(product);
    return count < 0 ? 0 : count;
}

bool BlurGroup::GetCopyTransform(int32_t index, Xform2C& matrix, RgbaC& colour, int32_t& time) const
{
    matrix.set_identity();
    // With the blur off only the matrix is written; colour and time keep what the caller put in.
    if (!m_enabled)
        return true;
    float alpha = 1.0f;

    // One digit per channel, Time the most significant; index and remainders as int16.
    int32_t digits[CHANNEL_COUNT] = {};
    int32_t rest = int16_t(index);
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        uint32_t below = 1;
        for (int k = c + 1; k < CHANNEL_COUNT; ++k)
            below *= uint32_t(int32_t(m_channels[k].frames));
        const int32_t divisor = int32_t(below);
        if (divisor == 0)
            continue; // only a count of 0 has such a divisor, and then no copy is asked for
        // With 2 Time frames, 3 Rotation frames and 1 elsewhere, index 4 meets divisor 3 first:
        // Time gets digit 1 and leaves 1, which becomes Rotation's digit. The last channel thus
        // changes fastest.
        digits[c] = rest / divisor;
        rest = int16_t(rest % divisor);
    }

    const ChannelState& t = m_channels[TIME];
    if (t.enabled) {
        const int32_t d = digits[TIME];
        // 64 bits hold the largest product: step and digit are each at most 32768 in size, so step
        // times digit cubed stays within 2^60. With step 160 and digit 3, QUADRATIC goes back 1440
        // ticks.
        int64_t back = 0;
        switch (t.step_type) {
        case RANDOM: back = Vesk::Random() * t.step / 32767; break;
        case LINEAR: back = int64_t(t.step) * d; break;
        case QUADRATIC: back = int64_t(t.step) * d * d; break;
        case KUBIC: back = int64_t(t.step) * d * d * d; break;
        case EXPONENTIAL: back = Truncate(t.step * std::exp2(double(d))); break;
        default: break;
        }
        time = Wrap32(int64_t(time) - back);
        // Time sets the alpha and later channels subtract from it: a LINEAR digit 2 with alpha
        // step 0.1 leaves 0.8.
        alpha = 1.0f - AlphaFactor(t, d) * t.alpha_step;
    }

    // Each enabled channel's value, and the alpha it takes away; v stays `off` when disabled.
    auto channel = [&](Channel c, float off) {
        const ChannelState& s = m_channels[c];
        if (!s.enabled)
            return off;
        // The value is computed before the alpha, which fixes the order of random draws when both
        // are RANDOM; swapping them would change the picture for a given generator state.
        const float v = Value(s, digits[c]);
        alpha -= AlphaFactor(s, digits[c]) * s.alpha_step;
        return v;
    };
    // The angle is in degrees and set_rot gets radians: 30 becomes about 0.5236.
    if (m_channels[ROTATION].enabled)
        matrix.set_rot(channel(ROTATION, 0.0f) * float(std::numbers::pi) / 180.0f);
    // Both axes are asked even if one is off; that one returns its neutral value, draws nothing
    // and takes no alpha. The products must keep the order rotation, move, scale, as matrix
    // multiplication does not commute.
    const float x = channel(MOVE_X, 0.0f), y = channel(MOVE_Y, 0.0f);
    if (m_channels[MOVE_X].enabled || m_channels[MOVE_Y].enabled)
        matrix = matrix * Xform2C().set_trans(x, y);
    const float sx = channel(SCALE_X, 1.0f), sy = channel(SCALE_Y, 1.0f);
    if (m_channels[SCALE_X].enabled || m_channels[SCALE_Y].enabled)
        matrix = matrix * Xform2C().set_scale(sx, sy);
    // Only the alpha is written, and it is written even when the result is false, so it can be 0
    // or negative then.
    colour.a = alpha;
    return alpha > 0.0f;
}
