// Shader programs on Mesa's ARB vertex and fragment programs: compiled once, bound and unbound,
// their constants filled from the engine's state and loaded into the programs' local parameters.

#include "engine/render/GLExtensions.h"
#include "engine/render/Shader.h"
#include "tests/engine/gl/render/GLScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vesk {
namespace {

using Fixture::GLFrame;
using Fixture::Quad;
using Fixture::Scene;
using Fixture::SIZE;

// Positions through four rows of local parameters from register 0, the vertex colour as it is.
constexpr const char* ROWS_PROGRAM = R"(!!ARBvp1.0
PARAM m[4] = { program.local[0..3] };
DP4 result.position.x, m[0], vertex.position;
DP4 result.position.y, m[1], vertex.position;
DP4 result.position.z, m[2], vertex.position;
DP4 result.position.w, m[3], vertex.position;
MOV result.color, vertex.color;
END
)";
// The colour of local parameter 2.
constexpr const char* COLOR_PROGRAM = R"(!!ARBfp1.0
MOV result.color, program.local[2];
END
)";

// The constant takes registers 0 to 3, the four rows ROWS_PROGRAM reads, so the shader only places
// vertices properly if the kind fills all four.
Pointer<VertexShader> RowsShader(std::int32_t kind, std::int32_t option)
{
    Pointer<ShaderConstants> constants = new ShaderConstants;
    constants->AddConstant("rows", 0, 4, kind, option);
    Pointer<VertexShader> shader = new VertexShader(constants.Get());
    shader->SetProgram(ROWS_PROGRAM, 0, Shader::VERTEX_PROGRAM_VERSION);
    return shader;
}

// Which pixels of the frame are not black.
std::vector<bool> Coverage()
{
    std::vector<std::uint8_t> rgba(SIZE * SIZE * 4);
    // Rows are packed without padding, whatever alignment was set before, as the index 4 * i below
    // assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<bool> covered(SIZE * SIZE);
    // Alpha is left out, since it may be set on a black pixel too. Pixels run row by row from the
    // bottom left.
    for (std::size_t i = 0; i < covered.size(); ++i) covered[i] = rgba[4 * i] || rgba[4 * i + 1] || rgba[4 * i + 2];
    return covered;
}

std::size_t Count(const std::vector<bool>& v) { return static_cast<std::size_t>(std::count(v.begin(), v.end(), true)); }

TEST(OpenGLPrograms, AVertexProgramOfTheProjectedModelViewRowsCoversTheFixedFunctionPixels)
{
    // Index 0 holds the fixed-function picture and index 1 the program's. Each comes from a scene
    // of its own, so no state of the first draw reaches the second.
    std::vector<bool> covered[2];
    for (int withProgram = 0; withProgram < 2; ++withProgram) {
        Scene scene;
        ASSERT_TRUE(scene.frame);
        ASSERT_EQ(scene.renderer->vertexProgramVersion, 9);
        // Off centre and turned, so that transposed rows would put it elsewhere.
        TriMesh& quad = scene.Add(Quad(0.5f, {1, 1, 1}), {0.8f, 0.4f, -3});
        quad.LocalRotate() = Quaternion::FromAxisAngle(Vector3::UnitZ(), 0.5f);
        if (withProgram) quad.SetVertexShader(RowsShader(ShaderConst::MODEL_VIEW_PROJECTION, 0).Get());
        scene.Draw();
        covered[withProgram] = Coverage();
    }
    // Guards against two empty pictures comparing equal. At depth 3 the view is 6 units wide, so
    // the quad of side 1 covers about (64 / 6) squared, or 114 pixels.
    EXPECT_GT(Count(covered[0]), 100u);
    EXPECT_EQ(covered[1], covered[0]);
}

TEST(OpenGLPrograms, AFragmentProgramShowsItsUserConstantExactly)
{
    Scene scene;
    ASSERT_TRUE(scene.frame);
    Pointer<ShaderConstants> constants = new ShaderConstants;
    const float color[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    // Register 2 is the one COLOR_PROGRAM reads. The components are multiples of 1 / 255 (0.2 *
    // 255 = 51, 0.4 * 255 = 102, 0.6 * 255 = 153), so the pixel can be compared without a
    // tolerance.
    constants->AddConstant("color", 2, 1, ShaderConst::USER, 0, color);
    Pointer<PixelShader> shader = new PixelShader(constants.Get());
    shader->SetProgram(COLOR_PROGRAM, 0, Shader::PIXEL_PROGRAM_VERSION);
    scene.Add(Quad(1.0f, {1, 1, 1}), {0, 0, -2}).SetPixelShader(shader.Get());
    scene.Draw();
    EXPECT_EQ(GLFrame::Pixel(32, 32), (Fixture::Rgb{51, 102, 153}));
    // The quad fills only 16 to 48, so this pixel still has the background colour.
    EXPECT_EQ(GLFrame::Pixel(2, 2), Fixture::BLACK);
}

TEST(OpenGLPrograms, AProgramCompilesOnceKeepsItsIdAndIsZeroAfterRelease)
{
    Scene scene;
    ASSERT_TRUE(scene.frame);
    Pointer<VertexShader> shader = RowsShader(ShaderConst::MODEL_VIEW_PROJECTION, 0);
    TriMesh& quad = scene.Add(Quad(1.0f, {1, 1, 1}), {0, 0, -2});
    quad.SetVertexShader(shader.Get());
    scene.Draw();
    // The first draw compiles the program; the id is kept on the shader, and the second draw below
    // must find it there instead of making another.
    const std::uint32_t id = shader->programId;
    ASSERT_NE(id, 0u);
    // Asks the driver itself whether the id names a program, so the release is checked beyond the
    // shader's own field.
    auto isProgram = reinterpret_cast<GLboolean (*)(GLuint)>(SDL_GL_GetProcAddress("glIsProgramARB"));
    ASSERT_TRUE(isProgram);
    EXPECT_TRUE(isProgram(id));
    scene.Draw();
    EXPECT_EQ(shader->programId, id);
    EXPECT_EQ(scene.renderer->currentVertexProgram, shader.Get());
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));

    scene.renderer->ReleaseProgram(shader.Get());
    EXPECT_EQ(shader->programId, 0u);
    EXPECT_FALSE(isProgram(id));
    // Released while current: unbound, so fixed-function draws go on without an error.
    EXPECT_EQ(scene.renderer->currentVertexProgram, nullptr);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
    // The mesh still holds the released shader. It is detached so that the next draw takes the
    // fixed-function path; Draw also checks that no OpenGL error is pending.
    quad.SetVertexShader(nullptr);
    scene.Draw();
    EXPECT_EQ(GLFrame::Pixel(32, 32), Fixture::WHITE);
}

TEST(OpenGLPrograms, UnsupportedShadersAreRefusedAndANullBindDisablesOnce)
{
    Scene scene;
    ASSERT_TRUE(scene.frame);
    OpenGLRenderer& renderer = *scene.renderer;
    Pointer<PixelShader> absent = new PixelShader;  // version 11: no renderer runs it
    EXPECT_FALSE(renderer.SupportsPixelProgram(absent.Get()));
    EXPECT_FALSE(renderer.SetPixelProgram(absent.Get()));
    // Refusal comes before compiling, so no program id is made.
    EXPECT_EQ(absent->programId, 0u);

    Pointer<PixelShader> shader = new PixelShader;
    shader->SetProgram(COLOR_PROGRAM, 0, Shader::PIXEL_PROGRAM_VERSION);
    EXPECT_TRUE(renderer.SetPixelProgram(shader.Get()));
    // A refused shader leaves the one bound before it in place; it does not count as a null bind.
    EXPECT_TRUE(renderer.SetPixelProgram(absent.Get()) == false && renderer.currentPixelProgram == shader.Get());
    // False here means that no program is bound, not that the call failed: the disabled target on
    // the next line shows that it did its work.
    EXPECT_FALSE(renderer.SetPixelProgram(nullptr));
    EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
    // Switched on behind the renderer's back as a probe: a second null bind that still called the
    // driver would switch it off again.
    glEnable(GL_FRAGMENT_PROGRAM_ARB);
    renderer.SetPixelProgram(nullptr);  // nothing current: no call
    EXPECT_TRUE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
    // The renderer does not know of the probe, so the test undoes it itself.
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
}

TEST(OpenGLPrograms, ConstantsAreFilledSkippedOrUploadedAsStored)
{
    Scene scene;
    ASSERT_TRUE(scene.frame);
    Pointer<VertexShader> shader = RowsShader(ShaderConst::MODEL_VIEW, 0);
    const float skipped[4] = {7, 7, 7, 7}, user[4] = {1, 2, 3, 4};
    // The program reads registers 0 to 3 only, so 4 and 5 cannot affect the picture and are read
    // back from the driver instead. The sevens are there to be noticed if a skipped constant were
    // uploaded after all.
    shader->GetConstants()->AddConstant("skipped", 4, 1, ShaderConst::SKIPPED, 0, skipped);
    shader->GetConstants()->AddConstant("user", 5, 1, ShaderConst::USER, 0, user);
    scene.Add(Quad(1.0f, {1, 1, 1}), {0.5f, 0.25f, -2}).SetVertexShader(shader.Get());
    scene.Draw();

    auto local = reinterpret_cast<void (*)(GLenum, GLuint, GLfloat*)>(
        SDL_GL_GetProcAddress("glGetProgramLocalParameterfvARB"));
    ASSERT_TRUE(local);
    // Reads one register of the vertex program bound at the moment, which is still the quad's
    // after the draw.
    const auto Local = [&](GLuint i) {
        std::array<float, 4> v{};
        local(GL_VERTEX_PROGRAM_ARB, i, v.data());
        return v;
    };
    // The model-view, the view being the identity here, is the quad's translation: its rows.
    EXPECT_EQ(Local(0), (std::array<float, 4>{1, 0, 0, 0.5f}));
    // Each register holds a row, with the translation in the fourth component, as DP4 with a
    // column position needs. Transposed, the 0.25 would be in register 3.
    EXPECT_EQ(Local(1), (std::array<float, 4>{0, 1, 0, 0.25f}));
    EXPECT_EQ(Local(3), (std::array<float, 4>{0, 0, 0, 1}));
    // Local parameters start as zero in the driver, so zeros mean that nothing was sent for the
    // skipped constant.
    EXPECT_EQ(Local(4), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Local(5), (std::array<float, 4>{1, 2, 3, 4}));
}

TEST(OpenGLPrograms, AUnitWhoseCoordinatesTheProgramDoesNotReadHasItsArrayOff)
{
    for (bool claimed : {false, true}) {
        SCOPED_TRACE(claimed ? "unit 1 claimed" : "unit 1 free");
        Scene scene;
        ASSERT_TRUE(scene.frame);
        ASSERT_GT(scene.renderer->textureUnitCount, 1);
        Pointer<TriMesh> quad = Quad(1.0f, {1, 1, 1});
        // The mesh does have coordinates for unit 1, so only the shader's registers can be the
        // reason for its array being off. Six entries match the vertex count, as a shorter bound
        // array would limit the triangles.
        auto* second = new SmartVector2fDataContainer(6);
        quad->SetArrays(6, quad->GetVertices(), quad->GetNormalContainer(), quad->GetColorContainer(),
                        quad->GetTextures(0), 2, quad->GetIndices(), second, nullptr, nullptr, nullptr);
        Pointer<VertexShader> shader = RowsShader(ShaderConst::MODEL_VIEW_PROJECTION, 0);
        // Entry i belongs to texture unit i: unit 1 is marked as not read, while unit 0 keeps its
        // coordinates.
        shader->registers = {0, VertexShader::NO_COORDINATES, 0, 0, 0, 0, 0, 0};
        quad->SetVertexShader(shader.Get());
        scene.Add(quad, {0, 0, -2});
        // The claim has to precede the draw, which leaves the array of a claimed unit as its
        // holder set it.
        if (claimed) ClaimTextureUnit(1, *scene.renderer);
        glExtensions.glClientActiveTextureARB(GL_TEXTURE1_ARB);
        // Switched on beforehand, so that finding it off later proves the draw did it. Client
        // state belongs to the unit selected on the line above.
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        scene.Draw();
        // The draw may have selected another unit, so unit 1 is selected again before asking.
        glExtensions.glClientActiveTextureARB(GL_TEXTURE1_ARB);
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_COORD_ARRAY) != 0, claimed);
        glExtensions.glClientActiveTextureARB(GL_TEXTURE0_ARB);
        // Unit 0 is the counter-check: its coordinates are read, so its array stays on in both
        // cases.
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    }
}

}  // namespace
}  // namespace Vesk
