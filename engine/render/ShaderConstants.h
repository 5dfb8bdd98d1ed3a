#pragma once
// The constants of a shader program: named blocks of four-float registers loaded into the
// program's local parameters before a geometry draws. Kinds 0 to 21 are filled from the engine's
// state at every draw (camera, matrices, fog, material, lights); kind 22 is skipped; kind 23 is
// user data, uploaded as stored. A constant's name is its Object name. Constants are not stored in the scene stream beyond their
// Object part; they travel in the shader file records written here.

#include "engine/core/Object.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace Vesk {

class ShaderConst : public Object {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    enum Kind : std::int32_t {
        CAMERA_LOCATION = 0,
        CAMERA_UP = 1,
        CAMERA_LEFT = 2,
        MODEL_VIEW_PROJECTION = 4,
        MODEL_VIEW = 5,
        PROGRAM_MATRIX = 6,
        PROJECTION = 7,
        FOG_COLOR = 8,
        FOG_PARAMETERS = 9,
        MATERIAL_EMISSIVE = 10,
        MATERIAL_SHININESS = 14,
        LIGHT_POSITION = 15,
        LIGHT_DIRECTION = 16,
        LIGHT_AMBIENT = 17,
        LIGHT_SPOT = 20,
        LIGHT_ATTENUATION = 21,
        SKIPPED = 22,
        USER = 23,
    };

    // Register 0, no data, kind 23.
    ShaderConst() = default;
    // count x 4 floats of 0.
    ShaderConst(const char* name, std::int32_t reg, std::int32_t count, std::int32_t kind, std::int32_t option);
    ShaderConst(const ShaderConst& other);
    ShaderConst& operator=(const ShaderConst& other);
    ~ShaderConst() override = default;

    std::unique_ptr<StringTree> DumpFields(bool expand) override;

    // Register, count, count x 4 floats, kind, option, name length and the name's bytes.
    void WriteBinary(std::ostream& out) const;
    // False, with the stream's error state set, when the record is cut short or holds a
    // negative count or length.
    bool ReadBinary(std::istream& in);

    std::int32_t GetRegister() const { return m_register; }
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_data.size() / 4); }
    std::int32_t GetKind() const { return m_kind; }
    std::int32_t GetOption() const { return m_option; }
    float* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
    const float* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }

private:
    std::int32_t m_register = 0;
    std::vector<float> m_data;  // count x 4
    std::int32_t m_kind = USER;
    std::int32_t m_option = 0;
};

class ShaderConstants : public Object {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    ShaderConstants() = default;
    ShaderConstants(const ShaderConstants& other);

    std::unique_ptr<StringTree> DumpFields(bool expand) override;

    // The first constant of that name (byte-wise); null for a null name or none.
    ShaderConst* Find(const char* name);
    ShaderConst& AddConstant(const char* name, std::int32_t reg, std::int32_t count, std::int32_t kind,
                             std::int32_t option);
    // With count x 4 values copied into the new constant's data.
    ShaderConst& AddConstant(const char* name, std::int32_t reg, std::int32_t count, std::int32_t kind,
                             std::int32_t option, const float* values);
    ShaderConst& AddConstant(const char* name, std::int32_t reg, std::int32_t count, std::int32_t kind,
                             std::int32_t option, const double* values);

    // The count and each constant's record.
    void Write(std::ostream& out) const;
    // Replaces the set by the constants read; a short file keeps those read before it ended.
    bool Read(std::istream& in);

    std::int32_t GetQuantity() const { return static_cast<std::int32_t>(m_constants.size()); }
    ShaderConst& operator[](std::int32_t i) { return m_constants[static_cast<std::size_t>(i)]; }
    const ShaderConst& operator[](std::int32_t i) const { return m_constants[static_cast<std::size_t>(i)]; }

protected:
    ~ShaderConstants() override = default;

private:
    std::vector<ShaderConst> m_constants;
};

// Little-endian fields of the shader files.
namespace ShaderFile {
void WriteInt(std::ostream& out, std::int32_t value);
bool ReadInt(std::istream& in, std::int32_t& value);
// `length` bytes, read piecewise so that a length beyond the file allocates no more than it has.
bool ReadBytes(std::istream& in, std::int32_t length, std::string& bytes);
}  // namespace ShaderFile

}  // namespace Vesk
