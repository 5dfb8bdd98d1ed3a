// The OpenGL renderer's shader programs: ARB vertex and fragment programs compiled at their first
// bind, and the constants loaded into their local parameters.

#include "engine/geometry/Geometry.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/OpenGLRenderer.h"
#include "engine/render/Shader.h"
#include "foundation/Matrix4.h"
#include "platform/DebugOutput.h"

#include <cstring>
#include <string>

namespace Vesk {

// With the capability at 9, a program 0 of version 9 passes and one of version 10 fails. Without
// the extension the capability is 0, so a positive version is refused. Null counts as unsupported.
bool OpenGLRenderer::SupportsVertexProgram(const VertexShader* shader) const
{
    return shader && shader->GetProgramVersion(0) <= vertexProgramVersion;
}

bool OpenGLRenderer::SupportsPixelProgram(const PixelShader* shader) const
{
    return shader && shader->GetProgramVersion(0) <= pixelProgramVersion;
}

// Shared by both kinds of program: current is a reference to the renderer's own pointer for that
// kind, so it always moves together with the OpenGL target. The result is true only when the given
// shader ends up bound; both null and a version that is too high return false.
template <class T>
bool OpenGLRenderer::SetProgram(T* shader, T*& current, std::int32_t version, std::uint32_t target)
{
    if (!shader) {
        if (current) {
            glDisable(target);
            current = nullptr;
        }
        return false;
    }
    // A refused shader leaves the previous program enabled and current. A caller that wants the
    // fixed-function path instead has to pass null.
    if (shader->GetProgramVersion(0) > version) return false;
    if (shader == current) return true;
    // An id of 0 means not compiled yet. LoadProgram stores a new id whether or not the text
    // compiles, so a failed shader is not tried again until ReleaseProgram sets the id back to 0.
    if (shader->programId == 0) LoadProgram(*shader);
    glEnable(target);
    glExtensions.glBindProgramARB(target, shader->programId);
    current = shader;
    return true;
}

bool OpenGLRenderer::SetVertexProgram(VertexShader* shader)
{
    return SetProgram(shader, currentVertexProgram, vertexProgramVersion, GL_VERTEX_PROGRAM_ARB);
}

bool OpenGLRenderer::SetPixelProgram(PixelShader* shader)
{
    return SetProgram(shader, currentPixelProgram, pixelProgramVersion, GL_FRAGMENT_PROGRAM_ARB);
}

namespace {

GLenum TargetOf(const Shader& shader)
{
    return shader.GetShaderKind() == Shader::KIND_PIXEL ? GL_FRAGMENT_PROGRAM_ARB : GL_VERTEX_PROGRAM_ARB;
}

}  // namespace

void OpenGLRenderer::LoadProgram(Shader& shader)
{
    const GLenum target = TargetOf(shader);
    GLuint id = 0;
    glExtensions.glGenProgramsARB(1, &id);
    glExtensions.glBindProgramARB(target, id);
    shader.programId = id;
    // The id is stored before the text is fetched, so a shader without text still owns a name that
    // ReleaseProgram can delete.
    const char* text = shader.GetProgram(0);
    if (!text) return;
    glExtensions.glProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(std::strlen(text)), text);
#ifndef NDEBUG
    // OpenGL reports -1 when it accepted the whole string, otherwise the offset of the error. A
    // failure is only printed, and the shader keeps its id.
    GLint position = -1;
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &position);
    if (position != -1) {
        const auto* error = reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB));
        const std::string line = "Program " + std::to_string(id) + " fails at " + std::to_string(position) + ": " +
                                 (error ? error : "") + "\n";
        platform::DebugOutput(line.c_str());
    }
#endif
}

void OpenGLRenderer::ReleaseProgram(Shader* shader)
{
    if (!shader) return;
    if (shader->programId != 0) {
        const GLuint id = shader->programId;
        glExtensions.glDeleteProgramsARB(1, &id);
        shader->programId = 0;
    }
    // By pointer, not kind: a shader's destructor asks this when only its Shader part is left.
    if (static_cast<Shader*>(currentVertexProgram) == shader) SetVertexProgram(nullptr);
    // Passing null takes the unbinding branch of SetProgram, so no pointer to the released shader
    // stays behind to be compared with a later one.
    if (static_cast<Shader*>(currentPixelProgram) == shader) SetPixelProgram(nullptr);
}

namespace {

// One register is four floats: first 5 with count 2 sends data[0..3] to local 5 and data[4..7] to
// local 6. Local parameters belong to the program bound on the target, so the shader must be bound
// before its constants are set.
void SetLocals(GLenum target, std::int32_t first, const float* data, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i)
        glExtensions.glProgramLocalParameter4fvARB(target, static_cast<GLuint>(first + i), data + 4 * i);
}

}  // namespace

void OpenGLRenderer::SetVertexProgramLocals(std::int32_t first, const float* data, std::int32_t count)
{
    SetLocals(GL_VERTEX_PROGRAM_ARB, first, data, count);
}

void OpenGLRenderer::SetPixelProgramLocals(std::int32_t first, const float* data, std::int32_t count)
{
    SetLocals(GL_FRAGMENT_PROGRAM_ARB, first, data, count);
}

void OpenGLRenderer::SetShaderConstants(ShaderConstants* constants, const Geometry* geometry, std::uint32_t target)
{
    if (!constants) return;
    for (std::int32_t i = 0; i < constants->GetQuantity(); ++i) {
        ShaderConst& c = (*constants)[i];
        if (c.GetKind() == ShaderConst::SKIPPED) continue;
        // The span covers the constant's own storage, so a computed value is written in place and
        // then uploaded from there. USER constants go up as they are stored.
        std::span<float> data(c.GetData(), 4 * static_cast<std::size_t>(c.GetCount()));
        if (c.GetKind() != ShaderConst::USER) GetShaderConstantValue(data, geometry, c.GetKind(), c.GetOption());
        SetLocals(target, c.GetRegister(), c.GetData(), c.GetCount());
    }
}

void OpenGLRenderer::SetVertexShaderConstants(ShaderConstants* constants, const Geometry* geometry)
{
    SetShaderConstants(constants, geometry, GL_VERTEX_PROGRAM_ARB);
}

void OpenGLRenderer::SetPixelShaderConstants(ShaderConstants* constants, const Geometry* geometry)
{
    SetShaderConstants(constants, geometry, GL_FRAGMENT_PROGRAM_ARB);
}

namespace {

// An OpenGL matrix, stored by columns, as a matrix stored by rows.
Matrix4 ReadGLMatrix(GLenum name)
{
    Matrix4 columns;
    glGetFloatv(name, &columns.m[0][0]);
    return columns.Transpose();
}

}  // namespace

void OpenGLRenderer::GetShaderConstantValue(std::span<float> out, const Geometry* geometry, std::int32_t kind,
                                            std::int32_t option)
{
    Matrix4 m;
    switch (kind) {
    case ShaderConst::MODEL_VIEW_PROJECTION:
        m = ReadGLMatrix(GL_PROJECTION_MATRIX) * ReadGLMatrix(GL_MODELVIEW_MATRIX);
        break;
    case ShaderConst::MODEL_VIEW: m = ReadGLMatrix(GL_MODELVIEW_MATRIX); break;
    // Copied without a transpose, as this array is already held by rows.
    case ShaderConst::PROGRAM_MATRIX: std::memcpy(&m.m[0][0], programMatrix, sizeof programMatrix); break;
    case ShaderConst::PROJECTION: m = ReadGLMatrix(GL_PROJECTION_MATRIX); break;
    // Other kinds go to the base class whole, and the option handling below is not applied to
    // them.
    default: Renderer::GetShaderConstantValue(out, geometry, kind, option); return;
    }
    if (option == 2 || option == 3) {
        Matrix4 inverse;
        MatrixInverse4(m, inverse);
        m = inverse;
    }
    // Option 3 passes both tests and gives the inverse transposed; option 2 keeps the plain
    // inverse, and option 1 only transposes.
    if (option != 0 && option != 2) m = m.Transpose();
    // The copy stops at the caller's length: a constant of two registers receives 8 floats, the
    // first two rows.
    std::memcpy(out.data(), m.Data(), std::min<std::size_t>(out.size(), 16) * sizeof(float));
}

}  // namespace Vesk
