/*
 * Keeps up to two program texts with their version codes and a set of constants, and turns them
 * into a binary file record and back. Saving goes from SaveToFile through SaveRecord to the
 * virtual Write, and loading from LoadFromFile through LoadRecord to the virtual Read, so a vertex
 * shader's own fields come ahead of the shared record. Write and Read have to agree field by
 * field, since the record carries no tags. Nor does it name the shader's class, so the caller must
 * load it with the class that saved it.
 */
#include "engine/render/Shader.h"

#include "engine/core/LabelDump.h"
#include "engine/render/Renderer.h"

#include <fstream>

namespace Vesk {

// constinit makes the compiler reject any initialisation at run time, so the type records are
// ready before other files' static constructors run.
constinit const TypeRecord Shader::TYPE("Shader", &Object::TYPE);
constinit const TypeRecord VertexShader::TYPE("VertexShader", &Object::TYPE);
constinit const TypeRecord PixelShader::TYPE("PixelShader", &Object::TYPE);

using ShaderFile::ReadBytes;
using ShaderFile::ReadInt;
using ShaderFile::WriteInt;

// The programs have to be released here, while programId and the texts still exist; the members
// are destroyed after this body.
Shader::~Shader() { ReleaseProgramInAllRenderers(this); }

std::unique_ptr<StringTree> Shader::DumpFields(bool expand) { return DumpLabelOnly(*this, expand); }
std::unique_ptr<StringTree> VertexShader::DumpFields(bool expand) { return DumpLabelOnly(*this, expand); }
std::unique_ptr<StringTree> PixelShader::DumpFields(bool expand) { return DumpLabelOnly(*this, expand); }

void Shader::SetProgram(const char* text, std::int32_t index, std::int32_t version)
{
    if (index < 0 || index > 1) return;
    Program& program = m_programs[static_cast<std::size_t>(index)];
    // A null text empties the slot, but the version is stored as given. An empty string counts as
    // a present program.
    program.text = text ? std::optional<std::string>(text) : std::nullopt;
    program.version = version;
}

const char* Shader::GetProgram(std::int32_t index) const
{
    if (index < 0 || index > 1) return nullptr;
    const auto& text = m_programs[static_cast<std::size_t>(index)].text;
    // The pointer is into the stored string, so it lasts until SetProgram or Read changes this
    // slot, or the shader is destroyed.
    return text ? text->c_str() : nullptr;
}

std::int32_t Shader::GetProgramVersion(std::int32_t index) const
{
    return index < 0 || index > 1 ? ABSENT_VERSION : m_programs[static_cast<std::size_t>(index)].version;
}

Pointer<ShaderConstants> Shader::CopyConstants(const Shader* shader)
{
    if (!shader) return nullptr;
    return shader->m_constants ? new ShaderConstants(*shader->m_constants) : new ShaderConstants;
}

void Shader::Write(std::ostream& out) const
{
    // The count is of filled slots, not the highest index: with only program 1 set, the file holds
    // count 1, then index 1.
    std::int32_t present = 0;
    for (const Program& p : m_programs) present += p.text ? 1 : 0;
    WriteInt(out, present);
    for (std::int32_t i = 0; i < 2; ++i) {
        const Program& p = m_programs[static_cast<std::size_t>(i)];
        if (!p.text) continue;
        WriteInt(out, i);
        WriteInt(out, static_cast<std::int32_t>(p.text->size()));
        out.write(p.text->data(), static_cast<std::streamsize>(p.text->size()));
        WriteInt(out, p.version);
    }
    // A zero count is what an empty set writes, so a shader without constants reads back with an
    // empty set.
    if (m_constants)
        m_constants->Write(out);
    else
        WriteInt(out, 0);
}

bool Shader::Read(std::istream& in)
{
    for (Program& p : m_programs) p = Program{};
    std::int32_t count = 0;
    if (!ReadInt(in, count)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t index = 0, length = 0, version = 0;
        std::string text;
        // The slot is filled after all four fields have been read, so a record cut short leaves it
        // absent. If an index occurs twice, the later one wins.
        if (!ReadInt(in, index) || !ReadInt(in, length) || !ReadBytes(in, length, text) || !ReadInt(in, version))
            return false;
        if (index == 0 || index == 1) m_programs[static_cast<std::size_t>(index)] = {std::move(text), version};
    }
    // A set that is already there is refilled in place, so pointers from GetConstants stay valid
    // and see the new constants.
    if (!m_constants) m_constants = new ShaderConstants;
    return m_constants->Read(in);
}

void VertexShader::Write(std::ostream& out) const
{
    // 3 settings and 8 registers put 44 bytes ahead of the program count.
    for (std::int32_t v : settings) WriteInt(out, v);
    for (std::int32_t v : registers) WriteInt(out, v);
    Shader::Write(out);
}

bool VertexShader::Read(std::istream& in)
{
    // A file that ends within these fields returns before Shader::Read, so the programs and
    // constants keep their earlier contents.
    for (std::int32_t& v : settings)
        if (!ReadInt(in, v)) return false;
    for (std::int32_t& v : registers)
        if (!ReadInt(in, v)) return false;
    return Shader::Read(in);
}

void Shader::SaveRecord(const char* fileName) const
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (out) Write(out);
}

template <class T>
Pointer<T> Shader::LoadRecord(const char* fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return nullptr;
    Pointer<T> shader = new T;
    // A null result means the file did not open; a file that ends early still gives a shader
    // holding what was read.
    shader->Read(in);
    return shader;
}

Pointer<VertexShader> VertexShader::LoadFromFile(const char* fileName) { return LoadRecord<VertexShader>(fileName); }
Pointer<PixelShader> PixelShader::LoadFromFile(const char* fileName) { return LoadRecord<PixelShader>(fileName); }

}  // namespace Vesk
