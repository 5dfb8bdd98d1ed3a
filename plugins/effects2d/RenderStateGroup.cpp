/*
 * Turns a table of parameter descriptions into OpenGL state in three steps. The constructor makes
 * one parameter per row; Evaluate reads them at a time and stores converted values in m_state;
 * ClearBuffers and Apply send m_state out through Gl2D(). Evaluate must run before the other two
 * in each frame, or they send the values of an earlier time. The -1 of "N/A" survives the
 * conversions, as -1 in the integers and 0xFF in the byte switches, and Apply tests for it before
 * the calls concerned.
 */
#include "plugins/effects2d/RenderStateGroup.h"

#include "kit/core/ColorParamC.h"
#include "kit/core/FloatParamC.h"
#include "kit/core/IntParamC.h"
#include "plugins/effects2d/Gl2D.h"

#include <iterator>

namespace {

// The first nine kinds are lists and index kKinds, so the two must keep the same order. COLOUR,
// UNIT, FLOAT and INTEGER have no row there and get their own branches in the constructor.
enum Kind { SWITCH, CLEAR, MASK, COMPARE, STENCIL_OP, SRC_FACTOR, DST_FACTOR, LOGIC_MODE, FACE, COLOUR, UNIT, FLOAT, INTEGER };

struct KindInfo
{
    // Both ends belong to the range, so labels needs max - min + 1 entries: COMPARE runs from -1
    // to 7 and has nine.
    int min, max, style;
    const char* const* labels; // for the values min, min + 1, ...
};

const char* const kSwitch[] = {"N/A", "Disabled", "Enabled"};
const char* const kClear[] = {"Off", "On"};
const char* const kMask[] = {"N/A", "GL_TRUE", "GL_FALSE"};
// After "N/A" these follow the numeric order of the OpenGL constants, which CompareConstant relies
// on; a reordered label would name a different test from the one set.
const char* const kCompare[] = {"N/A", "GL_NEVER", "GL_LESS", "GL_EQUAL", "GL_LEQUAL", "GL_GREATER",
                                "GL_NOTEQUAL", "GL_GEQUAL", "GL_ALWAYS"};
const char* const kStencilOp[] = {"N/A", "GL_ZERO", "GL_KEEP", "GL_REPLACE", "GL_INCR", "GL_DECR", "GL_INVERT"};
// This order and that of kDstFactor are repeated in the tables of SrcFactorConstant and
// DstFactorConstant, and must be changed together with them.
const char* const kSrcFactor[] = {"N/A", "GL_ZERO", "GL_ONE", "GL_DST_COLOR", "GL_ONE_MINUS_DST_COLOR",
                                  "GL_SRC_ALPHA_SATURATE", "GL_SRC_ALPHA", "GL_ONE_MINUS_SRC_ALPHA",
                                  "GL_DST_ALPHA", "GL_ONE_MINUS_DST_ALPHA"};
const char* const kDstFactor[] = {"N/A", "GL_ZERO", "GL_ONE", "GL_SRC_COLOR", "GL_ONE_MINUS_SRC_COLOR",
                                  "GL_SRC_ALPHA", "GL_ONE_MINUS_SRC_ALPHA", "GL_DST_ALPHA",
                                  "GL_ONE_MINUS_DST_ALPHA"};
// Also in the numeric order of the constants, for LogicModeConstant.
const char* const kLogicMode[] = {"N/A", "GL_CLEAR", "GL_AND", "GL_AND_REVERSE", "GL_COPY", "GL_AND_INVERTED",
                                  "GL_NOOP", "GL_XOR", "GL_OR", "GL_NOR", "GL_EQUIV", "GL_INVERT",
                                  "GL_OR_REVERSE", "GL_COPY_INVERTED", "GL_OR_INVERTED", "GL_NAND", "GL_SET"};
const char* const kFace[] = {"N/A", "GL_FRONT", "GL_BACK"};

// By Kind; the last three take their settings from the parameter.
const KindInfo kKinds[] = {
    {-1, 1, 0x2, kSwitch}, {0, 1, 0x2, kClear}, {-1, 1, 0x2, kMask}, {-1, 7, 0x2, kCompare},
    {-1, 5, 0x2, kStencilOp}, {-1, 8, 0x2, kSrcFactor}, {-1, 7, 0x2, kDstFactor}, {-1, 15, 0x2, kLogicMode},
    {-1, 1, 0x2, kFace},
};

struct ParamSpec
{
    int32_t id;
    const char* name;
    Kind kind;
    float value;     // the default; a colour's is `colour`
    uint32_t chunk;
    RgbaC colour = {};
    int min = 0, max = 0, style = 0x1; // integers only
};

using G = RenderStateGroup;

// In field order, the order they are held and saved in.
const ParamSpec kParams[] = {
    {G::AMBIENT_COLOR, "Ambient Color", COLOUR, 0, 0x3000, {0.2f, 0.2f, 0.2f, 1.0f}},
    {G::LIGHTING, "Lighting", SWITCH, 0, 0x5000},
    {G::FLAT_MODEL, "Flat Model", SWITCH, 0, 0x7000},
    {G::POLYGON_SMOOTH, "Polygon Smooth", SWITCH, -1, 0x8000},
    {G::BLENDING, "Blending", SWITCH, 0, 0x9000},
    {G::SRC_BLEND, "Src Blend Factor", SRC_FACTOR, 5, 0x9001},
    {G::DST_BLEND, "Dst Blend Factor", DST_FACTOR, 5, 0x9002},
    {G::ALPHA_TEST, "Alpha Test", SWITCH, -1, 0x9003},
    {G::ALPHA_FUNCTION, "Alpha Function", COMPARE, -1, 0x9004},
    {G::ALPHA_COEF, "Alpha Coef", UNIT, 0, 0x9005},
    {G::DEPTH_TEST, "Depth Test", SWITCH, 1, 0x9006},
    {G::DEPTH_FUNCTION, "Depth Function", COMPARE, 3, 0x9007},
    {G::SCISSOR_TEST, "Scissor Test", SWITCH, 0, 0x9008},
    {G::STENCIL_TEST, "Stencil Test", SWITCH, 0, 0x9009},
    {G::STENCIL_FUNCTION, "Stencil Function", COMPARE, 7, 0x9010},
    {G::STENCIL_REF, "Stencil Ref", INTEGER, 0, 0x9011, {}, 0, 0, 0x1},
    {G::STENCIL_MASK, "Stencil Mask", INTEGER, -1, 0x9012, {}, 0, 0, 0x1},
    {G::STENCIL_SFAIL, "Stencil sfail", STENCIL_OP, -1, 0x9013},
    {G::STENCIL_DPFAIL, "Stencil dpfail", STENCIL_OP, -1, 0x9014},
    {G::STENCIL_DPPASS, "Stencil dppass", STENCIL_OP, -1, 0x9015},
    {G::LOGIC_OP, "LogicOp", SWITCH, 0, 0x9016},
    {G::LOGIC_OP_MODE, "LogicOpMode", LOGIC_MODE, -1, 0x9017},
    {G::CULL_FACE, "CullFace", SWITCH, 1, 0x9018},
    {G::CULLING, "Culling", FACE, 1, 0x9043},
    {G::LINE_WIDTH, "Line Width", FLOAT, 1.0f, 0x9019},
    {G::POLYGON_OFFSET_FILL, "Polygon Offset Fill", SWITCH, -1, 0x9020},
    {G::POLYGON_OFFSET_FACTOR, "Polygon Offset Factor", FLOAT, 1.0f, 0x9021},
    {G::POLYGON_OFFSET_UNITS, "Polygon Offset Units", FLOAT, 1.0f, 0x9022},
    {G::NORMALIZE, "Normalize", SWITCH, 1, 0x9023},
    {G::CLEAR_COLOR_BUFFER, "Clear Color Buffer", CLEAR, 0, 0x9024},
    {G::COLOR_VALUE, "Color Value", COLOUR, 0, 0x9025, {0, 0, 0, 1}},
    {G::RED_MASK, "Red Color Mask", MASK, 0, 0x9026},
    {G::GREEN_MASK, "Green Color Mask", MASK, 0, 0x9027},
    {G::BLUE_MASK, "Blue Color Mask", MASK, 0, 0x9028},
    {G::ALPHA_MASK, "Alpha Color Mask", MASK, 0, 0x9029},
    {G::CLEAR_DEPTH_BUFFER, "Clear Depth Buffer", CLEAR, 1, 0x9030},
    {G::DEPTH_VALUE, "Depth Value", UNIT, 1.0f, 0x9031},
    {G::DEPTH_MASK, "Depth Mask", MASK, 0, 0x9032},
    {G::CLEAR_STENCIL_BUFFER, "Clear Stencil Buffer", CLEAR, 0, 0x9033},
    {G::STENCIL_VALUE, "Stencil Value", INTEGER, 0, 0x9034, {}, 0, 0, 0x2},
    {G::POLYGON_OFFSET_LINE, "Polygon Offset Line", SWITCH, -1, 0x9035},
    {G::POLYGON_OFFSET_POINT, "Polygon Offset Point", SWITCH, -1, 0x9036},
    {G::LINE_SMOOTH, "Line Smooth", SWITCH, -1, 0x9037},
    {G::POINT_SMOOTH, "Point Smooth", SWITCH, -1, 0x9038},
    {G::LINE_STIPPLE, "Line Stipple", SWITCH, -1, 0x9039},
    {G::POINT_SIZE, "Point Size", FLOAT, 1.0f, 0x9040},
    {G::LS_FACTOR, "LS Factor", INTEGER, 1, 0x9041, {}, 1, 255, 0x1},
    {G::LS_PATTERN, "LS Pattern", INTEGER, -1, 0x9042, {}, 0, 65535, 0x1},
};
// A row added or removed without changing the count in the class declaration stops the build. Ids
// and chunk ids are not compared here, so a new row needs ones that no other row has.
static_assert(std::size(kParams) == G::PARAM_COUNT);

// Label value -> OpenGL constant; values outside the labelled ones pass through.
int32_t Lookup(const int32_t* table, int32_t count, int32_t v)
{
    // The test for v >= 0 keeps -1, "N/A", from indexing before the table, and lets Apply still
    // recognise it.
    return v >= 0 && v < count ? table[v] : v;
}

int32_t CompareConstant(int32_t v)
{
    // The eight constants are consecutive, so the default depth function 3 gives GL_NEVER + 3,
    // which is GL_LEQUAL, and -1 comes back as -1.
    return v >= 0 && v <= 7 ? GL_NEVER + v : v;
}

int32_t StencilOpConstant(int32_t v)
{
    static const int32_t table[] = {GL_ZERO, GL_KEEP, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT};
    return Lookup(table, 6, v);
}

int32_t SrcFactorConstant(int32_t v)
{
    // Source and destination lists differ from value 2 on, hence two tables: the default 5 means
    // GL_SRC_ALPHA here and GL_ONE_MINUS_SRC_ALPHA in DstFactorConstant, together the usual alpha
    // blending.
    static const int32_t table[] = {GL_ZERO, GL_ONE, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE,
                                    GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA};
    return Lookup(table, 9, v);
}

int32_t DstFactorConstant(int32_t v)
{
    static const int32_t table[] = {GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                                    GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA};
    return Lookup(table, 8, v);
}

int32_t LogicModeConstant(int32_t v)
{
    // GL_CLEAR to GL_SET are sixteen consecutive constants; value 3 gives GL_COPY.
    return v >= 0 && v <= 15 ? GL_CLEAR + v : v;
}

// The labels read the other way round: 0 "GL_TRUE" writes, 1 "GL_FALSE" does not.
int32_t MaskValue(int32_t v)
{
    return v == 0 ? 1 : v == 1 ? 0 : v;
}

// Destination alpha is not kept by every frame buffer; such factors act as one.
void DropDstAlpha(int32_t& factor)
{
    if (factor == GL_DST_ALPHA || factor == GL_ONE_MINUS_DST_ALPHA)
        factor = GL_ONE;
}

void Set(uint8_t value, GLenum capability)
{
    // 0xFF is the low byte of -1, that is "N/A": the capability keeps whatever state it had.
    if (value == 0xFF)
        return;
    if (value == 0)
        Gl2D().Disable(capability);
    else
        Gl2D().Enable(capability);
}

} // namespace

RenderStateGroup::RenderStateGroup(EffectPluginC* parent, int32_t group_id) : FixedParamGroupOf(parent, group_id)
{
    set_name("Render");
    for (const ParamSpec& p : kParams) {
        if (p.kind == COLOUR) {
            add(ColorParamC::create_new(this, p.name, p.colour, p.id, 0x10, true), p.chunk);
        } else if (p.kind == UNIT || p.kind == FLOAT) {
            const float max = p.kind == UNIT ? 1.0f : 0.0f;
            add(FloatParamC::create_new(this, p.name, p.value, p.id, 0x1, true, 0.0f, max, 0.01f), p.chunk);
        } else if (p.kind == INTEGER) {
            add(IntParamC::create_new(this, p.name, int(p.value), p.id, p.style, true, p.min, p.max, 1), p.chunk);
        } else {
            const KindInfo& k = kKinds[p.kind];
            IntParamC* list = add(IntParamC::create_new(this, p.name, int(p.value), p.id, k.style, true, k.min, k.max, 1),
                                  p.chunk);
            // The first label belongs to k.min: with min -1, value -1 gets "N/A" and value 0 the
            // second entry; with min 0, as for CLEAR, value 0 gets "Off".
            for (int v = k.min; v <= k.max; ++v)
                list->add_label_text(v, k.labels[v - k.min]);
        }
    }
}

void RenderStateGroup::Evaluate(int32_t time)
{
    // An undo clone has no parameters until it is restored, and param() would give null below. The
    // state then stays as it last was.
    if (!has_params())
        return;
    auto integer = [&](int32_t id) { return ReadInt(id, time); };
    // Narrowing turns -1 into 0xFF, the value Set and Apply skip; 0 and 1 stay as they are.
    auto byte = [&](int32_t id) { return uint8_t(integer(id) & 0xFF); };
    auto real = [&](int32_t id) { return ReadFloat(id, time); };
    State& s = m_state;
    param<ColorParamC>(AMBIENT_COLOR)->get_val(time, s.ambient);
    param<ColorParamC>(COLOR_VALUE)->get_val(time, s.clear_color);
    s.lighting = byte(LIGHTING);
    s.flat_model = byte(FLAT_MODEL);
    s.polygon_smooth = byte(POLYGON_SMOOTH);
    s.blending = byte(BLENDING);
    // List values are kept as 32-bit constants, since GL_SRC_ALPHA and its like do not fit in a
    // byte; "N/A" is therefore -1 here, not 0xFF.
    s.src_factor = SrcFactorConstant(integer(SRC_BLEND));
    s.dst_factor = DstFactorConstant(integer(DST_BLEND));
    s.alpha_test = byte(ALPHA_TEST);
    s.alpha_function = CompareConstant(integer(ALPHA_FUNCTION));
    s.alpha_ref = real(ALPHA_COEF);
    s.depth_test = byte(DEPTH_TEST);
    s.depth_function = CompareConstant(integer(DEPTH_FUNCTION));
    s.scissor_test = byte(SCISSOR_TEST);
    s.stencil_test = byte(STENCIL_TEST);
    s.stencil_function = CompareConstant(integer(STENCIL_FUNCTION));
    s.stencil_ref = integer(STENCIL_REF);
    s.stencil_mask = integer(STENCIL_MASK);
    s.stencil_fail = StencilOpConstant(integer(STENCIL_SFAIL));
    s.stencil_depth_fail = StencilOpConstant(integer(STENCIL_DPFAIL));
    s.stencil_depth_pass = StencilOpConstant(integer(STENCIL_DPPASS));
    s.logic_op = byte(LOGIC_OP);
    s.logic_op_mode = LogicModeConstant(integer(LOGIC_OP_MODE));
    s.cull_face = byte(CULL_FACE);
    // Kept as a raw byte, not an OpenGL constant: Apply picks the face from it, and its "N/A" is
    // 0xFF.
    s.culled_face = byte(CULLING);
    s.line_width = real(LINE_WIDTH);
    s.polygon_offset_fill = byte(POLYGON_OFFSET_FILL);
    s.offset_factor = real(POLYGON_OFFSET_FACTOR);
    s.offset_units = real(POLYGON_OFFSET_UNITS);
    s.normalize = byte(NORMALIZE);
    s.clear_color_buffer = byte(CLEAR_COLOR_BUFFER);
    // After the conversion 1 means the channel is written, as glColorMask expects, so the default
    // 0 becomes 1.
    s.red_mask = MaskValue(integer(RED_MASK));
    s.green_mask = MaskValue(integer(GREEN_MASK));
    s.blue_mask = MaskValue(integer(BLUE_MASK));
    s.alpha_mask = MaskValue(integer(ALPHA_MASK));
    s.clear_depth_buffer = byte(CLEAR_DEPTH_BUFFER);
    s.depth_clear = real(DEPTH_VALUE);
    s.depth_mask = MaskValue(integer(DEPTH_MASK));
    s.clear_stencil_buffer = byte(CLEAR_STENCIL_BUFFER);
    s.stencil_clear = integer(STENCIL_VALUE);
    s.polygon_offset_line = byte(POLYGON_OFFSET_LINE);
    s.polygon_offset_point = byte(POLYGON_OFFSET_POINT);
    s.line_smooth = byte(LINE_SMOOTH);
    s.point_smooth = byte(POINT_SMOOTH);
    s.line_stipple = byte(LINE_STIPPLE);
    s.point_size = real(POINT_SIZE);
    s.stipple_factor = integer(LS_FACTOR);
    // Keeps the 16 bits of the stipple pattern: -1 becomes 0xFFFF, every bit set, which draws an
    // unbroken line.
    s.stipple_pattern = uint16_t(integer(LS_PATTERN) & 0xFFFF);
}

// Uses the values of the last Evaluate. glClear obeys the scissor test and write masks in force at
// the call, so when this runs before Apply, as in RotoEffect::render, those are the ones left by
// earlier drawing.
void RenderStateGroup::ClearBuffers()
{
    const Gl2DApi& gl = Gl2D();
    const State& s = m_state;
    GLbitfield mask = 0;
    if (s.clear_color_buffer) {
        // The clear value is OpenGL state that glClear reads, so each one is set before the single
        // glClear at the end.
        gl.ClearColor(s.clear_color.r, s.clear_color.g, s.clear_color.b, s.clear_color.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (s.clear_depth_buffer) {
        gl.ClearDepth(s.depth_clear);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (s.clear_stencil_buffer) {
        gl.ClearStencil(s.stencil_clear);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    gl.Clear(mask);
}

void RenderStateGroup::Apply()
{
    const Gl2DApi& gl = Gl2D();
    State& s = m_state;
    // glColorMask sets all four channels at once, so a single "N/A" leaves the whole mask alone,
    // even if the other three have values.
    if (s.red_mask != -1 && s.green_mask != -1 && s.blue_mask != -1 && s.alpha_mask != -1)
        gl.ColorMask(GLboolean(s.red_mask), GLboolean(s.green_mask), GLboolean(s.blue_mask), GLboolean(s.alpha_mask));
    Set(s.scissor_test, GL_SCISSOR_TEST);
    if (s.flat_model != 0xFF)
        gl.ShadeModel(s.flat_model ? GL_FLAT : GL_SMOOTH);
    Set(s.blending, GL_BLEND);
    if (s.src_factor != -1 && s.dst_factor != -1) {
        // The replaced factors stay in m_state, so GetState shows them after Apply until the next
        // Evaluate; a source of GL_ONE_MINUS_DST_ALPHA becomes GL_ONE.
        DropDstAlpha(s.src_factor);
        DropDstAlpha(s.dst_factor);
        gl.BlendFunc(GLenum(s.src_factor), GLenum(s.dst_factor));
    }
    Set(s.alpha_test, GL_ALPHA_TEST);
    // The reference value travels with the function: while the function is "N/A", as by default,
    // Alpha Coef is not sent.
    if (s.alpha_function != -1)
        gl.AlphaFunc(GLenum(s.alpha_function), s.alpha_ref);
    Set(s.depth_test, GL_DEPTH_TEST);
    if (s.depth_function != -1)
        gl.DepthFunc(GLenum(s.depth_function));
    if (s.depth_mask != -1)
        gl.DepthMask(GLboolean(s.depth_mask & 0xFF));
    Set(s.stencil_test, GL_STENCIL_TEST);
    // The mask is converted to unsigned, so -1 becomes all bits set and the whole stencil value is
    // compared.
    if (s.stencil_function != -1)
        gl.StencilFunc(GLenum(s.stencil_function), s.stencil_ref, GLuint(s.stencil_mask));
    // One call sets all three actions; with any of them "N/A" the other two are not sent either.
    if (s.stencil_fail != -1 && s.stencil_depth_fail != -1 && s.stencil_depth_pass != -1)
        gl.StencilOp(GLenum(s.stencil_fail), GLenum(s.stencil_depth_fail), GLenum(s.stencil_depth_pass));
    Set(s.logic_op, GL_COLOR_LOGIC_OP);
    if (s.logic_op_mode != -1)
        gl.LogicOp(GLenum(s.logic_op_mode));
    // Value 1, labelled "GL_BACK", culls the front faces: the labels read the other way round.
    if (s.culled_face != 0xFF)
        gl.CullFace(s.culled_face ? GL_FRONT : GL_BACK);
    Set(s.cull_face, GL_CULL_FACE);
    Set(s.polygon_smooth, GL_POLYGON_SMOOTH);
    Set(s.polygon_offset_fill, GL_POLYGON_OFFSET_FILL);
    Set(s.polygon_offset_line, GL_POLYGON_OFFSET_LINE);
    Set(s.polygon_offset_point, GL_POLYGON_OFFSET_POINT);
    // Offsets, widths and the stipple have no "N/A"; they are sent on every Apply, whether or not
    // their switches are enabled.
    gl.PolygonOffset(s.offset_factor, s.offset_units);
    Set(s.line_smooth, GL_LINE_SMOOTH);
    gl.LineWidth(s.line_width);
    Set(s.point_smooth, GL_POINT_SMOOTH);
    gl.PointSize(s.point_size);
    Set(s.line_stipple, GL_LINE_STIPPLE);
    gl.LineStipple(s.stipple_factor, s.stipple_pattern);
    Set(s.normalize, GL_NORMALIZE);
    const GLfloat ambient[4] = {s.ambient.r, s.ambient.g, s.ambient.b, s.ambient.a};
    gl.LightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    Set(s.lighting, GL_LIGHTING);
}
