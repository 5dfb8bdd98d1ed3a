/*
 * Describes the fields of the ten value-only states as constant tables and defines each state's
 * type record and constructor. A table row ties a member's offset to its parameter id, dump label
 * and, for an enumeration, its value names; the constructor hands the table to ValueState, which
 * does the loading, saving and dumping from it. Reordering rows changes the stream layout, while
 * reordering record members does not, since offsets are computed.
 */
#include "engine/render/ValueStates.h"

#include <cstddef>

namespace Vesk {

namespace {

// In these name arrays the index is the stored value, so each must list its names in the order of
// the matching enumeration in the header.
constexpr const char* kCompareNames[] = {"NEVER", "LESS", "EQUAL", "LEQUAL", "GREATER", "NOTEQUAL", "GEQUAL", "ALWAYS"};
constexpr const char* kSourceNames[] = {"ZERO", "ONE", "DST_COLOR", "ONE_MINUS_DST_COLOR", "SRC_ALPHA",
                                        "ONE_MINUS_SRC_ALPHA", "DST_ALPHA", "ONE_MINUS_DST_ALPHA", "SRC_ALPHA_SATURATE"};
// Differs from the source names: value 2 is SRC_COLOR here but DST_COLOR there, and 8 has a name
// only as a source.
constexpr const char* kDestinationNames[] = {"ZERO", "ONE", "SRC_COLOR", "ONE_MINUS_SRC_COLOR", "SRC_ALPHA",
                                             "ONE_MINUS_SRC_ALPHA", "DST_ALPHA", "ONE_MINUS_DST_ALPHA"};
constexpr const char* kFrontFaceNames[] = {"CCW", "CW"};
constexpr const char* kCullFaceNames[] = {"FRONT", "BACK"};
constexpr const char* kDensityNames[] = {"LINEAR", "EXP", "EXPSQR"};
constexpr const char* kApplyNames[] = {"VERTEX", "PIXEL"};
constexpr const char* kShadeNames[] = {"FLAT", "SMOOTH"};
constexpr const char* kSourceModeNames[] = {"IGNORE", "EMISSIVE", "DIFFUSE"};
constexpr const char* kLightingNames[] = {"EMISSIVE", "DIFFUSE"};

constexpr StateField::Kind FLAG = StateField::FLAG;
constexpr StateField::Kind ENUMERATION = StateField::ENUMERATION;
constexpr StateField::Kind REAL = StateField::REAL;
constexpr StateField::Kind COLOR = StateField::COLOR;

// Offsets are relative to the field record, which is also where the base pointer starts, not to
// the whole state object. The result must fit in 16 bits.
#define AT(Record, member) static_cast<std::uint16_t>(offsetof(Record, member))

// Only enumeration rows carry names; without them the span is empty and the field's dump line
// would stay blank for any value.
constexpr StateField kAlpha[] = {
    {FLAG, AT(AlphaFields, blendEnabled), 1174, "blend ="},
    {ENUMERATION, AT(AlphaFields, srcBlend), 1175, "src blend =", kSourceNames},
    {ENUMERATION, AT(AlphaFields, dstBlend), 1176, "dst blend =", kDestinationNames},
    {FLAG, AT(AlphaFields, testEnabled), 1177, "test ="},
    {ENUMERATION, AT(AlphaFields, test), 1178, "test func =", kCompareNames},
    {REAL, AT(AlphaFields, reference), 1179, "test ref ="},
};
constexpr StateField kDither[] = {
    {FLAG, AT(DitherFields, enabled), 1324, "enabled ="},
};
constexpr StateField kCull[] = {
    {FLAG, AT(CullFields, enabled), 1274, "enabled ="},
    {ENUMERATION, AT(CullFields, frontFace), 1275, "front face =", kFrontFaceNames},
    {ENUMERATION, AT(CullFields, cullFace), 1276, "cull face =", kCullFaceNames},
};
// Streams 1 + 4 + 4 + 4 + 12 + 4 + 4 = 33 bytes, the colour between the density and the density
// function.
constexpr StateField kFog[] = {
    {FLAG, AT(FogFields, enabled), 1374, "enabled ="},
    {REAL, AT(FogFields, start), 1375, "start ="},
    {REAL, AT(FogFields, end), 1376, "end ="},
    {REAL, AT(FogFields, density), 1377, "density ="},
    {COLOR, AT(FogFields, color), 1378, "color ="},
    {ENUMERATION, AT(FogFields, densityFunction), 1379, "density func =", kDensityNames},
    {ENUMERATION, AT(FogFields, applyFunction), 1380, "apply func =", kApplyNames},
};
// Rows follow the stream order, emissive first, so sorting them by parameter id would break
// reading of saved materials.
constexpr StateField kMaterial[] = {
    {COLOR, AT(MaterialFields, emissive), 1077, "emissive ="},
    {COLOR, AT(MaterialFields, ambient), 1075, "ambient ="},
    {COLOR, AT(MaterialFields, diffuse), 1074, "diffuse ="},
    {COLOR, AT(MaterialFields, specular), 1076, "specular ="},
    {REAL, AT(MaterialFields, shininess), 1078, "shininess ="},
    {REAL, AT(MaterialFields, alpha), 1079, "alpha ="},
};
constexpr StateField kPolygonOffset[] = {
    {FLAG, AT(PolygonOffsetFields, fillEnabled), 1424, "fill enabled ="},
    {FLAG, AT(PolygonOffsetFields, lineEnabled), 1425, "line enabled ="},
    {FLAG, AT(PolygonOffsetFields, pointEnabled), 1426, "point enabled ="},
    {REAL, AT(PolygonOffsetFields, scale), 1427, "scale ="},
    {REAL, AT(PolygonOffsetFields, bias), 1428, "bias ="},
};
constexpr StateField kShade[] = {
    {ENUMERATION, AT(ShadeFields, shade), 1474, "mode =", kShadeNames},
};
// The two enumerations number the same words differently: 1 prints as EMISSIVE for the source but
// as DIFFUSE for the lighting.
constexpr StateField kVertexColor[] = {
    {ENUMERATION, AT(VertexColorFields, source), 1524, "source =", kSourceModeNames},
    {ENUMERATION, AT(VertexColorFields, lighting), 1525, "lighting =", kLightingNames},
};
constexpr StateField kWireframe[] = {
    {FLAG, AT(WireframeFields, enabled), 1574, "enabled ="},
};
constexpr StateField kZBuffer[] = {
    {FLAG, AT(ZBufferFields, enabled), 1624, "enabled ="},
    {FLAG, AT(ZBufferFields, writable), 1625, "write ="},
    {ENUMERATION, AT(ZBufferFields, compare), 1626, "compare func =", kCompareNames},
};

#undef AT

}  // namespace

// For Alpha this defines the record named "AlphaState" and a constructor passing
// RenderState::ALPHA and kAlpha. The record's parent is RenderState, so ValueState does not appear
// in the type chain. constinit has the record initialised before any dynamic initialiser runs, and
// the tables have static storage, so the span a state keeps stays valid.
#define VESK_VALUE_STATE(Name, Type, Table)                                                           \
    template <>                                                                                     \
    constinit const TypeRecord ValueStateOf<Name##Fields>::TYPE(#Name "State", &RenderState::TYPE); \
    Name##State::Name##State() : ValueStateOf(RenderState::Type, Table) {}

// The table must belong to the named record. The compiler does not check this: Fog with kCull
// would build, then apply CullFields offsets to a FogFields record.
VESK_VALUE_STATE(Alpha, ALPHA, kAlpha)
VESK_VALUE_STATE(Dither, DITHER, kDither)
VESK_VALUE_STATE(Cull, CULL, kCull)
VESK_VALUE_STATE(Fog, FOG, kFog)
VESK_VALUE_STATE(Material, MATERIAL, kMaterial)
VESK_VALUE_STATE(PolygonOffset, POLYGON_OFFSET, kPolygonOffset)
VESK_VALUE_STATE(Shade, SHADE, kShade)
VESK_VALUE_STATE(VertexColor, VERTEX_COLOR, kVertexColor)
VESK_VALUE_STATE(Wireframe, WIREFRAME, kWireframe)
VESK_VALUE_STATE(ZBuffer, ZBUFFER, kZBuffer)

#undef VESK_VALUE_STATE

}  // namespace Vesk
