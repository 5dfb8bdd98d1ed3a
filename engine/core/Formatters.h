#pragma once
// Value formatters of the field dumps: each gives "label value" as a new text.

#include "engine/core/TypeRecord.h"
#include "foundation/BoundingSphere.h"
#include "foundation/ColorRGB.h"
#include "foundation/Matrix3.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"

#include <cstdint>
#include <span>
#include <string>

namespace Vesk {

std::string FloatToText(float value);
std::string DoubleToText(double value);

// "WmlNode <Box>", or the type name alone when there is no name.
std::string FormatObjectLabel(const TypeRecord& type, const char* name);
std::string FormatString(const char* label, const char* text);
// Entry `index` of a table of names; an empty line when the index lies outside the table.
std::string FormatStringAt(int index, std::span<const char* const> table, const char* label);
std::string FormatPointer(const char* label, const void* pointer);
std::string FormatInt(const char* label, std::int32_t value);
std::string FormatUnsigned(const char* label, std::uint32_t value);
std::string FormatLong(const char* label, long value);
std::string FormatUnsignedLong(const char* label, unsigned long value);
std::string FormatShort(const char* label, std::int16_t value);
std::string FormatUnsignedShort(const char* label, std::uint16_t value);
std::string FormatByte(const char* label, std::uint8_t value);
std::string FormatChar(const char* label, char value);
std::string FormatBool(const char* label, std::uint8_t value);
std::string FormatFloat(const char* label, float value);
std::string FormatDouble(const char* label, double value);
std::string FormatVector2(const char* label, const Vector2& v);
std::string FormatVector3(const char* label, const Vector3& v);
std::string FormatBound(const char* label, const BoundingSphere& bound);
std::string FormatColorRGB(const char* label, const ColorRGB& c);
std::string FormatQuaternion(const char* label, const Quaternion& q);
// Column by column; the text has no closing bracket.
std::string FormatMatrix3(const char* label, const Matrix3& m);
std::string CopyString(const char* text);

}  // namespace Vesk
