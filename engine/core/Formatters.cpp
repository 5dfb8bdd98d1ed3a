/*
 * Turns single values into the text lines of the field dumps. Print does the formatting for nearly
 * all of them, measuring the text before it writes it, so length has no fixed limit. Text stands
 * in for null labels and strings, and FloatToText and DoubleToText replace values at or beyond the
 * finite range with words before they reach a line.
 */
#include "engine/core/Formatters.h"

#include <cstdarg>
#include <cstdio>

namespace Vesk {

namespace {

// The attribute has the compiler check the arguments against the format, as it does for printf.
__attribute__((format(printf, 1, 2))) std::string Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring call uses up args, so the writing call needs its own copy.
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // "%s %d" with "x" and 12 measures 4; the second call writes 4 characters and puts its
    // terminator on the string's own. A formatting error gives a negative n and an empty text.
    std::string text(n > 0 ? n : 0, '\0');
    if (n > 0) std::vsnprintf(text.data(), n + 1, format, again);
    va_end(again);
    return text;
}

const char* Text(const char* text) { return text ? text : ""; }

}  // namespace

// A NaN fails both range tests and prints as -INFINITY.
std::string FloatToText(float value)
{
    // The bounds are the largest finite floats and fail the tests themselves, so they print as
    // infinities too.
    if (!(value > -3.4028235e38f)) return "-INFINITY";
    if (!(value < 3.4028235e38f)) return "INFINITY";
    return Print("%f", value);
}

std::string DoubleToText(double value)
{
    if (!(value > -1.7976931348623157e308)) return "-INFINITY";
    if (!(value < 1.7976931348623157e308)) return "INFINITY";
    return Print("%lf", value);
}

std::string FormatObjectLabel(const TypeRecord& type, const char* name)
{
    // Only a null name drops the brackets; an empty one gives "Type <>".
    return name ? Print("%s <%s>", type.GetName(), name) : std::string(type.GetName());
}

std::string FormatString(const char* label, const char* text) { return Print("%s %s", Text(label), Text(text)); }

std::string FormatStringAt(int index, std::span<const char* const> table, const char* label)
{
    // Index 3 in a table of 3 gives an empty text, without the label.
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return {};
    return FormatString(label, table[index]);
}

std::string FormatPointer(const char* label, const void* pointer) { return Print("%s %p", Text(label), pointer); }
std::string FormatInt(const char* label, std::int32_t value) { return Print("%s %d", Text(label), value); }
std::string FormatUnsigned(const char* label, std::uint32_t value) { return Print("%s %u", Text(label), value); }
std::string FormatLong(const char* label, long value) { return Print("%s %ld", Text(label), value); }
std::string FormatUnsignedLong(const char* label, unsigned long value) { return Print("%s %lu", Text(label), value); }
std::string FormatShort(const char* label, std::int16_t value) { return Print("%s %hd", Text(label), value); }
std::string FormatUnsignedShort(const char* label, std::uint16_t value) { return Print("%s %hu", Text(label), value); }
// Prints the number: 65 gives "65", where FormatChar gives "A".
std::string FormatByte(const char* label, std::uint8_t value) { return Print("%s %u", Text(label), value); }
std::string FormatChar(const char* label, char value) { return Print("%s %c", Text(label), value); }
std::string FormatBool(const char* label, std::uint8_t value) { return Print("%s %s", Text(label), value ? "true" : "false"); }
// The temporary text lives until the full expression ends, so its c_str is valid throughout the
// call.
std::string FormatFloat(const char* label, float value) { return FormatString(label, FloatToText(value).c_str()); }
std::string FormatDouble(const char* label, double value) { return FormatString(label, DoubleToText(value).c_str()); }

std::string FormatVector2(const char* label, const Vector2& v)
{
    return Print("%s (x: %s, y: %s)", Text(label), FloatToText(v.x).c_str(), FloatToText(v.y).c_str());
}

std::string FormatVector3(const char* label, const Vector3& v)
{
    return Print("%s (x: %s, y: %s, z: %s)", Text(label), FloatToText(v.x).c_str(), FloatToText(v.y).c_str(),
                 FloatToText(v.z).c_str());
}

std::string FormatBound(const char* label, const BoundingSphere& bound)
{
    const Vector3& c = bound.center;
    return Print("%s (x: %s, y: %s, z: %s, r: %s)", Text(label), FloatToText(c.x).c_str(), FloatToText(c.y).c_str(),
                 FloatToText(c.z).c_str(), FloatToText(bound.radius).c_str());
}

std::string FormatColorRGB(const char* label, const ColorRGB& c)
{
    // The components skip FloatToText, so an infinity takes printf's own spelling here.
    return Print("%s (r: %f, g: %f, b: %f)", Text(label), c.r, c.g, c.b);
}

std::string FormatQuaternion(const char* label, const Quaternion& q)
{
    return Print("%s (w: %.3f, x: %.3f, y: %.3f, z: %.3f)", Text(label), q.w, q.x, q.y, q.z);
}

std::string FormatMatrix3(const char* label, const Matrix3& matrix)
{
    const auto& m = matrix.m;
    // The first index is the row: c0 is m[0][0], m[1][0], m[2][0].
    return Print("%s [c0:(%.3f,%.3f,%.3f),c1:(%.3f,%.3f,%.3f),c2:(%.3f,%.3f,%.3f)", Text(label), m[0][0], m[1][0],
                 m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]);
}

// Goes through Text because building a std::string from null is undefined.
std::string CopyString(const char* text) { return Text(text); }

}  // namespace Vesk
