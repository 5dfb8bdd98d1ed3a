#pragma once

#include "kit/core/KitValueTypes.h"
#include "plugins/effects2d/FixedParamGroup.h"

#include <cstdint>

// The "Render" group of the 2D effects: 48 animatable parameters of fixed-function OpenGL state.
// Each frame the effect evaluates it at the frame time, clears the chosen buffers and applies the
// state. Most switches have a third value, -1 "N/A", that leaves their OpenGL state alone.
class RenderStateGroup : public FixedParamGroupOf<RenderStateGroup, 48>
{
public:

    // Parameter ids, also the indexes of get_param.
    enum : int32_t {
        AMBIENT_COLOR, LIGHTING, FLAT_MODEL, BLENDING, SRC_BLEND, DST_BLEND, CLEAR_COLOR_BUFFER, COLOR_VALUE,
        RED_MASK, GREEN_MASK, BLUE_MASK, ALPHA_MASK, CLEAR_DEPTH_BUFFER, DEPTH_VALUE, DEPTH_MASK, DEPTH_TEST,
        DEPTH_FUNCTION, CLEAR_STENCIL_BUFFER, STENCIL_VALUE, STENCIL_TEST, STENCIL_FUNCTION, STENCIL_REF,
        STENCIL_MASK, STENCIL_SFAIL, STENCIL_DPFAIL, STENCIL_DPPASS, ALPHA_TEST, ALPHA_FUNCTION, ALPHA_COEF,
        LOGIC_OP, LOGIC_OP_MODE, SCISSOR_TEST, POLYGON_SMOOTH, POLYGON_OFFSET_FILL, POLYGON_OFFSET_LINE,
        POLYGON_OFFSET_POINT, POLYGON_OFFSET_FACTOR, POLYGON_OFFSET_UNITS, LINE_SMOOTH, LINE_WIDTH,
        LINE_STIPPLE, LS_FACTOR, LS_PATTERN, POINT_SMOOTH, POINT_SIZE, CULL_FACE, CULLING, NORMALIZE,
    };

    // The evaluated state. Switches keep the low byte of their value (0xFF for "N/A"); list values
    // are OpenGL constants, or -1 for "N/A".
    struct State
    {
        RgbaC ambient{0, 0, 0, 1};
        uint8_t lighting = 0, flat_model = 0, polygon_smooth = 0, blending = 0;
        int32_t src_factor = 0, dst_factor = 0;
        uint8_t alpha_test = 0;
        int32_t alpha_function = 0;
        float alpha_ref = 0;
        uint8_t depth_test = 0;
        int32_t depth_function = 0;
        uint8_t scissor_test = 0, stencil_test = 0;
        int32_t stencil_function = 0, stencil_ref = 0, stencil_mask = 0;
        int32_t stencil_fail = 0, stencil_depth_fail = 0, stencil_depth_pass = 0;
        uint8_t logic_op = 0;
        int32_t logic_op_mode = 0;
        uint8_t cull_face = 0, culled_face = 0;
        float line_width = 0;
        uint8_t polygon_offset_fill = 0;
        float offset_factor = 0, offset_units = 0;
        uint8_t normalize = 0, clear_color_buffer = 0;
        RgbaC clear_color{0, 0, 0, 1};
        int32_t red_mask = 0, green_mask = 0, blue_mask = 0, alpha_mask = 0;
        uint8_t clear_depth_buffer = 0;
        float depth_clear = 0;
        int32_t depth_mask = 0;
        uint8_t clear_stencil_buffer = 0;
        int32_t stencil_clear = 0;
        uint8_t polygon_offset_line = 0, polygon_offset_point = 0, line_smooth = 0, point_smooth = 0;
        uint8_t line_stipple = 0;
        float point_size = 0;
        int32_t stipple_factor = 0;
        uint16_t stipple_pattern = 0;
    };

    // A group named "Render" with its 48 parameters; Create(parent, group id) makes one.
    RenderStateGroup(EffectPluginC* parent, int32_t group_id);

    // Reads every parameter at the time into the evaluated state; touches no OpenGL state.
    void Evaluate(int32_t time);
    // Clears the buffers whose "Clear" switch is on, with their values; glClear is called even
    // with no buffer chosen.
    void ClearBuffers();
    // Sets the OpenGL state, in a fixed order; "N/A" values leave theirs as it was.
    void Apply();

    const State& GetState() const { return m_state; }

private:
    friend FixedParamGroupOf;
    explicit RenderStateGroup(RenderStateGroup* original) : FixedParamGroupOf(original) {}

    State m_state;
};
