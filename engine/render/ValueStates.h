#pragma once
// The ten render states that carry only values, each one group of fixed-function state. The
// renderer's setters read the fields directly; controllers write them through the parameter ids
// (noted after each field). The innermost state on a path wins whole.

#include "engine/render/ValueState.h"
#include "foundation/ColorRGB.h"

#include <cstdint>

namespace Vesk {

// Shared enumerations; each name is the OpenGL constant of that name without "GL_".
enum CompareFunction : std::int32_t { CF_NEVER, CF_LESS, CF_EQUAL, CF_LEQUAL, CF_GREATER, CF_NOTEQUAL, CF_GEQUAL, CF_ALWAYS };
enum SourceBlend : std::int32_t {
    SBF_ZERO, SBF_ONE, SBF_DST_COLOR, SBF_ONE_MINUS_DST_COLOR, SBF_SRC_ALPHA, SBF_ONE_MINUS_SRC_ALPHA,
    SBF_DST_ALPHA, SBF_ONE_MINUS_DST_ALPHA, SBF_SRC_ALPHA_SATURATE
};
enum DestinationBlend : std::int32_t {
    DBF_ZERO, DBF_ONE, DBF_SRC_COLOR, DBF_ONE_MINUS_SRC_COLOR, DBF_SRC_ALPHA, DBF_ONE_MINUS_SRC_ALPHA,
    DBF_DST_ALPHA, DBF_ONE_MINUS_DST_ALPHA
};

struct AlphaFields {
    std::uint8_t blendEnabled = 0;                 // 1174
    std::int32_t srcBlend = SBF_SRC_ALPHA;         // 1175
    std::int32_t dstBlend = DBF_ONE_MINUS_SRC_ALPHA;  // 1176
    std::uint8_t testEnabled = 0;                  // 1177
    std::int32_t test = CF_ALWAYS;                 // 1178
    float reference = 0.0f;                        // 1179
};

struct DitherFields {
    std::uint8_t enabled = 0;  // 1324
};

struct CullFields {
    enum FrontFace : std::int32_t { FT_CCW, FT_CW };
    enum CullFace : std::int32_t { CT_FRONT, CT_BACK };
    std::uint8_t enabled = 1;       // 1274
    std::int32_t frontFace = FT_CCW;  // 1275
    std::int32_t cullFace = CT_BACK;  // 1276
};

struct FogFields {
    enum DensityFunction : std::int32_t { DF_LINEAR, DF_EXP, DF_EXPSQR };  // GL_LINEAR, GL_EXP, GL_EXP2
    enum ApplyFunction : std::int32_t { AF_VERTEX, AF_PIXEL };             // GL_FASTEST, GL_NICEST
    std::uint8_t enabled = 0;              // 1374
    float start = 0.0f;                    // 1375
    float end = 1.0f;                      // 1376
    float density = 1.0f;                  // 1377
    ColorRGB color;                        // 1378
    std::int32_t densityFunction = DF_LINEAR;  // 1379
    std::int32_t applyFunction = AF_VERTEX;    // 1380
};

// The ids do not follow the field order: 1074 is diffuse, 1077 emissive.
struct MaterialFields {
    ColorRGB emissive;                     // 1077
    ColorRGB ambient{0.2f, 0.2f, 0.2f};    // 1075
    ColorRGB diffuse{0.8f, 0.8f, 0.8f};    // 1074
    ColorRGB specular;                     // 1076
    float shininess = 1.0f;                // 1078
    float alpha = 1.0f;                    // 1079
};

struct PolygonOffsetFields {
    std::uint8_t fillEnabled = 0;   // 1424
    std::uint8_t lineEnabled = 0;   // 1425
    std::uint8_t pointEnabled = 0;  // 1426
    float scale = -1.0f;            // 1427
    float bias = -2.0f;             // 1428
};

struct ShadeFields {
    enum ShadeMode : std::int32_t { SM_FLAT, SM_SMOOTH };
    std::int32_t shade = SM_SMOOTH;  // 1474
};

// Stored, streamed and dumped; the OpenGL renderer applies nothing of it.
struct VertexColorFields {
    enum SourceMode : std::int32_t { SM_IGNORE, SM_EMISSIVE, SM_DIFFUSE };
    enum LightingMode : std::int32_t { LM_EMISSIVE, LM_DIFFUSE };
    std::int32_t source = SM_IGNORE;     // 1524
    std::int32_t lighting = LM_DIFFUSE;  // 1525
};

struct WireframeFields {
    std::uint8_t enabled = 0;  // 1574
};

// Depth testing and depth writing are off by default.
struct ZBufferFields {
    std::uint8_t enabled = 0;        // 1624
    std::uint8_t writable = 0;       // 1625
    std::int32_t compare = CF_ALWAYS;  // 1626
};

// The kinds. Each type record and descriptor table is in ValueStates.cpp.
template <>
const TypeRecord ValueStateOf<AlphaFields>::TYPE;
template <>
const TypeRecord ValueStateOf<DitherFields>::TYPE;
template <>
const TypeRecord ValueStateOf<CullFields>::TYPE;
template <>
const TypeRecord ValueStateOf<FogFields>::TYPE;
template <>
const TypeRecord ValueStateOf<MaterialFields>::TYPE;
template <>
const TypeRecord ValueStateOf<PolygonOffsetFields>::TYPE;
template <>
const TypeRecord ValueStateOf<ShadeFields>::TYPE;
template <>
const TypeRecord ValueStateOf<VertexColorFields>::TYPE;
template <>
const TypeRecord ValueStateOf<WireframeFields>::TYPE;
template <>
const TypeRecord ValueStateOf<ZBufferFields>::TYPE;

class AlphaState final : public ValueStateOf<AlphaFields> {
public:
    AlphaState();
};
class DitherState final : public ValueStateOf<DitherFields> {
public:
    DitherState();
};
class CullState final : public ValueStateOf<CullFields> {
public:
    CullState();
};
class FogState final : public ValueStateOf<FogFields> {
public:
    FogState();
};
class MaterialState final : public ValueStateOf<MaterialFields> {
public:
    MaterialState();
};
class PolygonOffsetState final : public ValueStateOf<PolygonOffsetFields> {
public:
    PolygonOffsetState();
};
class ShadeState final : public ValueStateOf<ShadeFields> {
public:
    ShadeState();
};
class VertexColorState final : public ValueStateOf<VertexColorFields> {
public:
    VertexColorState();
};
class WireframeState final : public ValueStateOf<WireframeFields> {
public:
    WireframeState();
};
class ZBufferState final : public ValueStateOf<ZBufferFields> {
public:
    ZBufferState();
};

}  // namespace Vesk
