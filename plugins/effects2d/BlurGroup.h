#pragma once

#include "kit/core/KitValueTypes.h"
#include "plugins/effects2d/FixedParamGroup.h"

#include <cstdint>

// D-Irido's "Blur" group: a trail of copies of the picture. Six channels (Time, Rotation, Move X,
// Move Y, Scale X, Scale Y) each step through a number of frames; every combination of their
// frames is one copy with its own matrix, time offset and alpha.
class BlurGroup : public FixedParamGroupOf<BlurGroup, 42>
{
public:
    enum Channel { TIME, ROTATION, MOVE_X, MOVE_Y, SCALE_X, SCALE_Y, CHANNEL_COUNT };
    enum StepType { RANDOM, LINEAR, QUADRATIC, KUBIC, EXPONENTIAL };
    // Parameter ids: "Enabled", then each channel's block from its header on.
    static constexpr int32_t ENABLED = 0;
    static constexpr int32_t BlockStart(int channel) { return channel == TIME ? 1 : 7 + 7 * (channel - 1); }
    // Offsets within a block; the Time block has one "  Step" where the others have start and end.
    enum : int32_t { HEADER, FRAMES, START, END, STEP_TYPE, ALPHA_STEP, ALPHA_STEP_TYPE };
    static constexpr int32_t ParamId(int channel, int32_t offset)
    {
        return BlockStart(channel) + (channel == TIME && offset > START ? offset - 1 : offset);
    }

    // A channel as evaluated; the Time channel's start is its step in ticks.
    struct ChannelState
    {
        uint8_t enabled = 0;
        int16_t frames = 1;
        float start = 0, end = 0;
        int16_t step = 0;
        int32_t step_type = 0;
        float alpha_step = 0;
        int32_t alpha_step_type = 0;
    };

    // A group named "Blur" with its parameters; Create(parent, group id) makes one.
    BlurGroup(EffectPluginC* parent, int32_t group_id);

    void Evaluate(int32_t time);
    // 1 with the blur off; otherwise the product of the channels' frame counts (1 for a channel
    // that is off) in 32 bits, 0 when negative.
    int32_t GetCopyCount() const;
    // The copy's matrix, its alpha (into colour) and its time (moved from the time handed in);
    // false when the copy's alpha is not above 0. Draws from the thread's random generator for
    // every RANDOM step.
    bool GetCopyTransform(int32_t index, Xform2C& matrix, RgbaC& colour, int32_t& time) const;

    bool IsEnabled() const { return m_enabled != 0; }
    const ChannelState& GetChannel(Channel c) const { return m_channels[c]; }

private:
    friend FixedParamGroupOf;
    explicit BlurGroup(BlurGroup* original) : FixedParamGroupOf(original) {}

    uint8_t m_enabled = 0;
    ChannelState m_channels[CHANNEL_COUNT];
};
