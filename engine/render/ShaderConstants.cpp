/*
 * Stores a shader's constants as an ordered list of named float blocks and moves them to and from
 * shader files. A set writes its count and then lets each constant write its own record, and
 * reading follows the same order. The ShaderFile functions underneath handle single fields and
 * also serve the shader records. A field that cannot be read makes its reader return false, and
 * each caller passes that up at once, because with no markers in the file there is no way to find
 * the next record.
 */
#include "engine/render/ShaderConstants.h"

#include "engine/core/LabelDump.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <istream>
#include <ostream>

namespace Vesk {

constinit const TypeRecord ShaderConst::TYPE("ShaderConst", &Object::TYPE);
constinit const TypeRecord ShaderConstants::TYPE("ShaderConstants", &Object::TYPE);

// Integers and floats are copied between memory and file as raw bytes, so the host's byte order
// has to be the file's.
static_assert(std::endian::native == std::endian::little, "shader files are little-endian");

// ---------------------------------------------------------------- file fields

namespace ShaderFile {

void WriteInt(std::ostream& out, std::int32_t value) { out.write(reinterpret_cast<const char*>(&value), 4); }

bool ReadInt(std::istream& in, std::int32_t& value)
{
    // Reading into a local first keeps the caller's value unchanged when fewer than four bytes are
    // left.
    std::int32_t read = 0;
    if (!in.read(reinterpret_cast<char*>(&read), 4)) return false;
    value = read;
    return true;
}

bool ReadBytes(std::istream& in, std::int32_t length, std::string& bytes)
{
    bytes.clear();
    // Cast to size_t, a negative length would become a huge one. Setting failbit makes it look to
    // callers like any other failed read.
    if (length < 0) {
        in.setstate(std::ios::failbit);
        return false;
    }
    // A length of 150000 is read as 65536, 65536 and 18928 bytes. A false length thus costs at
    // most one piece beyond the data really there.
    constexpr std::size_t PIECE = 1 << 16;
    for (std::size_t left = static_cast<std::size_t>(length); left > 0;) {
        const std::size_t n = std::min(left, PIECE);
        const std::size_t at = bytes.size();
        bytes.resize(at + n);
        if (!in.read(bytes.data() + at, static_cast<std::streamsize>(n))) return false;
        left -= n;
    }
    return true;
}

}  // namespace ShaderFile

using ShaderFile::ReadBytes;
using ShaderFile::ReadInt;
using ShaderFile::WriteInt;

// ---------------------------------------------------------------- one constant

ShaderConst::ShaderConst(const char* name, std::int32_t reg, std::int32_t count, std::int32_t kind,
                         std::int32_t option)
    : m_register(reg), m_data(4 * static_cast<std::size_t>(std::max(count, 0)), 0.0f), m_kind(kind), m_option(option)
{
    SetName(name);
}

// The Object base starts fresh and the assignment carries over the name and the four fields. As
// the copy operations are declared, the class has no implicit move, so std::move and vector growth
// copy too.
ShaderConst::ShaderConst(const ShaderConst& other) : Object() { *this = other; }

ShaderConst& ShaderConst::operator=(const ShaderConst& other)
{
    if (this == &other) return *this;
    SetName(other.GetName());
    m_register = other.m_register;
    m_data = other.m_data;
    m_kind = other.m_kind;
    m_option = other.m_option;
    return *this;
}

std::unique_ptr<StringTree> ShaderConst::DumpFields(bool expand) { return DumpLabelOnly(*this, expand); }

// A constant of count 2 named "Fog" takes 55 bytes: 8 for register and count, 32 of floats, 12 for
// kind, option and length, and 3 of name without a terminator.
void ShaderConst::WriteBinary(std::ostream& out) const
{
    WriteInt(out, m_register);
    WriteInt(out, GetCount());
    out.write(reinterpret_cast<const char*>(m_data.data()), static_cast<std::streamsize>(m_data.size() * 4));
    WriteInt(out, m_kind);
    WriteInt(out, m_option);
    const char* name = GetName();
    const std::size_t length = name ? std::strlen(name) : 0;
    WriteInt(out, static_cast<std::int32_t>(length));
    out.write(name ? name : "", static_cast<std::streamsize>(length));
}

bool ShaderConst::ReadBinary(std::istream& in)
{
    std::int32_t count = 0, length = 0;
    std::string bytes;
    // Fields go straight into the members, so a failed read leaves the constant partly changed.
    // ShaderConstants::Read therefore reads into a temporary.
    if (!ReadInt(in, m_register) || !ReadInt(in, count)) return false;
    // The limit keeps 16 * count within 32 bits: 16 * 2^24 is 2^28.
    if (count < 0 || count > (1 << 24)) {
        in.setstate(std::ios::failbit);
        return false;
    }
    if (!ReadBytes(in, 16 * count, bytes)) return false;
    // Sized to 4 * count floats, exactly the 16 * count bytes just read, so the copy below fits.
    m_data.assign(4 * static_cast<std::size_t>(count), 0.0f);
    std::memcpy(m_data.data(), bytes.data(), bytes.size());
    if (!ReadInt(in, m_kind) || !ReadInt(in, m_option) || !ReadInt(in, length)) return false;
    if (!ReadBytes(in, length, bytes)) return false;
    // The record cannot tell an empty name from none; an empty one reads back as none.
    SetName(bytes.empty() ? nullptr : bytes.c_str());
    return true;
}

// ---------------------------------------------------------------- the set

ShaderConstants::ShaderConstants(const ShaderConstants& other) : Object(), m_constants(other.m_constants) {}

std::unique_ptr<StringTree> ShaderConstants::DumpFields(bool expand) { return DumpLabelOnly(*this, expand); }

// The pointer is into the vector, so adding a constant or calling Read can invalidate it.
ShaderConst* ShaderConstants::Find(const char* name)
{
    if (!name) return nullptr;
    for (ShaderConst& c : m_constants)
        if (c.GetName() && std::strcmp(c.GetName(), name) == 0) return &c;
    return nullptr;
}

ShaderConst& ShaderConstants::AddConstant(const char* name, std::int32_t reg, std::int32_t count, std::int32_t kind,
                                          std::int32_t option)
{
    // Names are not checked for duplicates; Find returns the earliest. The returned reference may
    // dangle after the next addition, since the vector can reallocate.
    return m_constants.emplace_back(name, reg, count, kind, option);
}

ShaderConst& ShaderConstants::AddConstant(const char* name, std::int32_t reg, std::int32_t count, std::int32_t kind,
                                          std::int32_t option, const float* values)
{
    ShaderConst& c = AddConstant(name, reg, count, kind, option);
    // The caller must supply 4 * count values. GetData is null for a count of zero or less, and
    // then nothing is copied.
    if (values && c.GetData()) std::copy_n(values, 4 * c.GetCount(), c.GetData());
    return c;
}

ShaderConst& ShaderConstants::AddConstant(const char* name, std::int32_t reg, std::int32_t count, std::int32_t kind,
                                          std::int32_t option, const double* values)
{
    ShaderConst& c = AddConstant(name, reg, count, kind, option);
    if (values && c.GetData()) std::transform(values, values + 4 * c.GetCount(), c.GetData(), [](double v) {
        return static_cast<float>(v);
    });
    return c;
}

void ShaderConstants::Write(std::ostream& out) const
{
    WriteInt(out, GetQuantity());
    for (const ShaderConst& c : m_constants) c.WriteBinary(out);
}

bool ShaderConstants::Read(std::istream& in)
{
    std::int32_t count = 0;
    // Cleared before the count is read, so a file that ends here leaves an empty set. A negative
    // count also gives an empty set, but returns true.
    m_constants.clear();
    if (!ReadInt(in, count)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        ShaderConst c;
        if (!c.ReadBinary(in)) return false;
        m_constants.push_back(std::move(c));
    }
    return true;
}

}  // namespace Vesk
