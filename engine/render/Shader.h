#pragma once
// A geometry's shader programs: the text of an assembly program for the ARB vertex-program or
// fragment-program extension, the program kind code it needs (9 vertex, 10 fragment, 11 for an
// absent text, which no renderer runs), and the constants loaded before each draw. The renderer
// compiles program 0 at its first bind and deletes it when the shader goes. Shaders have a file
// record of their own and travel in the scene stream only as their Object part.
//
// VertexShader and PixelShader name Object as the base of their type records, so a type test for
// Shader fails for them; in code they share Shader's layout and operations.

#include "engine/render/ShaderConstants.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace Vesk {

class Shader : public Object {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    enum Kind : std::int32_t { KIND_SHADER = 0, KIND_VERTEX = 1, KIND_PIXEL = 2 };
    static constexpr std::int32_t VERTEX_PROGRAM_VERSION = 9;
    static constexpr std::int32_t PIXEL_PROGRAM_VERSION = 10;
    static constexpr std::int32_t ABSENT_VERSION = 11;

    Shader() = default;
    explicit Shader(ShaderConstants* constants) : m_constants(constants) {}

    std::unique_ptr<StringTree> DumpFields(bool expand) override;

    virtual std::int32_t GetShaderKind() const { return KIND_SHADER; }

    // Program `index` (0 or 1) becomes a copy of the text, with its version. A compiled program
    // is not compiled again until the renderer releases it.
    void SetProgram(const char* text, std::int32_t index, std::int32_t version);
    const char* GetProgram(std::int32_t index) const;
    std::int32_t GetProgramVersion(std::int32_t index) const;

    // The OpenGL program name; 0 until the renderer compiles program 0.
    std::uint32_t programId = 0;

    ShaderConstants* GetConstants() const { return m_constants.Get(); }
    // A copy of the shader's constants, an empty set for a shader without any; null for no shader.
    static Pointer<ShaderConstants> CopyConstants(const Shader* shader);

    // The program count, each present program's index, length, text and version, then the
    // constants.
    virtual void Write(std::ostream& out) const;
    // Both texts freed first; a record with an index other than 0 or 1 is read and dropped. A
    // short file leaves what it did not reach as it was.
    virtual bool Read(std::istream& in);

protected:
    ~Shader() override;

    // The record written to a file opened for binary output; nothing when it cannot be opened.
    void SaveRecord(const char* fileName) const;
    template <class T>
    static Pointer<T> LoadRecord(const char* fileName);

private:
    struct Program {
        std::optional<std::string> text;
        std::int32_t version = ABSENT_VERSION;
    };
    std::array<Program, 2> m_programs;
    Pointer<ShaderConstants> m_constants;
};

class VertexShader : public Shader {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    static constexpr std::int32_t SETTINGS = 3;
    static constexpr std::int32_t REGISTERS = 8;
    // A texture-coordinate register entry of a unit whose coordinates the program does not read.
    static constexpr std::int32_t NO_COORDINATES = -1;

    VertexShader() = default;
    explicit VertexShader(ShaderConstants* constants) : Shader(constants) {}
    VertexShader(ShaderConstants* constants, const std::array<std::int32_t, SETTINGS>& settings_,
                 const std::array<std::int32_t, REGISTERS>& registers_)
        : Shader(constants), settings(settings_), registers(registers_)
    {
    }

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetShaderKind() const override { return KIND_VERTEX; }

    // The settings and register entries, then the Shader record.
    void Write(std::ostream& out) const override;
    bool Read(std::istream& in) override;

    void SaveToFile(const char* fileName) const { SaveRecord(fileName); }
    // Null when the file cannot be opened.
    static Pointer<VertexShader> LoadFromFile(const char* fileName);

    // The register entry the program reads unit u's coordinates from (units 0 to 3).
    std::int32_t GetTextureCoordinateEntry(std::int32_t unit) const { return registers[static_cast<std::size_t>(unit)]; }

    // Stored with the file; nothing else reads the settings or entries 4 to 7.
    std::array<std::int32_t, SETTINGS> settings{};
    std::array<std::int32_t, REGISTERS> registers{};

protected:
    ~VertexShader() override = default;
};

class PixelShader : public Shader {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    PixelShader() = default;
    explicit PixelShader(ShaderConstants* constants) : Shader(constants) {}

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetShaderKind() const override { return KIND_PIXEL; }

    void SaveToFile(const char* fileName) const { SaveRecord(fileName); }
    static Pointer<PixelShader> LoadFromFile(const char* fileName);

protected:
    ~PixelShader() override = default;
};

}  // namespace Vesk
