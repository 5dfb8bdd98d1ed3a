// Shader programs and their constants: the file records, the constant values the renderer fills
// from the engine's state, and which constants a draw uploads.

#include "engine/core/Camera.h"
#include "engine/core/Node.h"
#include "engine/geometry/TriMesh.h"
#include "engine/render/LightState.h"
#include "engine/render/Shader.h"
#include "engine/render/TextureState.h"
#include "engine/render/ValueStates.h"
#include "tests/TempPath.h"
#include "tests/engine/render/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

namespace Vesk {
namespace {

// Builds an expected record: each word through the same WriteInt the shaders use, four bytes
// apiece, then the tail unchanged. Text in the middle of a record is joined by adding strings.
std::string Bytes(std::initializer_list<std::int32_t> words, const std::string& tail = "")
{
    std::ostringstream out;
    for (std::int32_t w : words) ShaderFile::WriteInt(out, w);
    return out.str() + tail;
}

TEST(ShaderFile, TheRecordOfAPixelShaderWithProgramOneOnly)
{
    Pointer<PixelShader> shader = new PixelShader;
    // Slot 0 stays empty and has no entry in the record. The leading words are one program, its
    // index 1 and its text length 10; the version 10 follows the text, and the final 0 is the
    // number of constants.
    shader->SetProgram("!!ARBfp1.0", 1, Shader::PIXEL_PROGRAM_VERSION);
    std::ostringstream out;
    shader->Write(out);
    EXPECT_EQ(out.str(), Bytes({1, 1, 10}) + "!!ARBfp1.0" + Bytes({10, 0}));

    Pointer<PixelShader> read = new PixelShader;
    // Stale content in slot 0, which the record doesn't mention. Read has to clear it, or a reused
    // shader would keep a program from its earlier life.
    read->SetProgram("stale", 0, 9);
    std::istringstream in(out.str());
    ASSERT_TRUE(read->Read(in));
    EXPECT_EQ(read->GetProgram(0), nullptr);
    EXPECT_EQ(read->GetProgramVersion(0), Shader::ABSENT_VERSION);
    EXPECT_STREQ(read->GetProgram(1), "!!ARBfp1.0");
    EXPECT_EQ(read->GetProgramVersion(1), 10);
    ASSERT_NE(read->GetConstants(), nullptr);  // made for the record's count
    EXPECT_EQ(read->GetConstants()->GetQuantity(), 0);
}

TEST(ShaderFile, EveryKindRoundTripsWithItsVersionsAndConstants)
{
    Pointer<ShaderConstants> constants = new ShaderConstants;
    // Two registers of four floats each, so the first constant carries eight values and index 7 is
    // its last.
    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    constants->AddConstant("light", 3, 2, ShaderConst::LIGHT_POSITION, 1, values);
    // Neither name nor data. A missing name has to come back as null, not as empty text.
    constants->AddConstant(nullptr, 7, 1, ShaderConst::USER, 0);
    Pointer<VertexShader> vertex = new VertexShader(constants.Get(), {1, 2, 3}, {0, -1, 2, -1, 4, 5, 6, 7});
    vertex->SetProgram("!!ARBvp1.0 END", 0, Shader::VERTEX_PROGRAM_VERSION);
    // Text under the absent version is still a program to be saved, and the version comes back
    // unchanged.
    vertex->SetProgram("second", 1, Shader::ABSENT_VERSION);
    Pointer<PixelShader> pixel = new PixelShader(constants.Get());
    pixel->SetProgram("!!ARBfp1.0 END", 0, Shader::PIXEL_PROGRAM_VERSION);

    for (Shader* shader : {static_cast<Shader*>(vertex.Get()), static_cast<Shader*>(pixel.Get())}) {
        SCOPED_TRACE(shader->GetType().GetName());
        std::ostringstream out;
        shader->Write(out);
        // A record is read by a shader that already has the right class, so the kind picks it
        // here. The cast gives both branches of the conditional a common type.
        Pointer<Shader> read = shader->GetShaderKind() == Shader::KIND_VERTEX ? static_cast<Shader*>(new VertexShader)
                                                                              : new PixelShader;
        std::istringstream in(out.str());
        ASSERT_TRUE(read->Read(in));
        std::ostringstream again;
        read->Write(again);
        // Equal bytes alone would miss a field that Write and Read both leave out, so the fields
        // are also checked one by one below.
        EXPECT_EQ(again.str(), out.str());
        for (std::int32_t i : {0, 1}) EXPECT_EQ(read->GetProgramVersion(i), shader->GetProgramVersion(i));
        const ShaderConst& light = (*read->GetConstants())[0];
        EXPECT_STREQ(light.GetName(), "light");
        EXPECT_EQ(light.GetRegister(), 3);
        EXPECT_EQ(light.GetKind(), ShaderConst::LIGHT_POSITION);
        EXPECT_EQ(light.GetOption(), 1);
        EXPECT_EQ(light.GetData()[7], 8.0f);
        EXPECT_EQ((*read->GetConstants())[1].GetName(), nullptr);
    }
    // The vertex shader's settings and register entries come first.
    std::ostringstream out;
    vertex->Write(out);
    // Three settings and eight register entries make 11 words, and 11 * 4 = 44 bytes precede the
    // part that both kinds share.
    EXPECT_EQ(out.str().substr(0, 44), Bytes({1, 2, 3, 0, -1, 2, -1, 4, 5, 6, 7}));
}

TEST(ShaderFile, CutOrCorruptRecordsFailWithoutAllocatingWhatTheyClaim)
{
    Pointer<VertexShader> shader = new VertexShader;
    shader->SetProgram("!!ARBvp1.0 END", 0, 9);
    std::ostringstream out;
    shader->Write(out);
    const std::string whole = out.str();
    // The whole record is 44 + 12 + 14 + 4 + 4 = 78 bytes. The cuts leave nothing, stop inside the
    // third setting, stop after the settings, stop before the program text, and lose the last byte
    // of the constant count.
    for (std::size_t cut : {std::size_t{0}, std::size_t{10}, std::size_t{44}, std::size_t{56}, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        Pointer<VertexShader> read = new VertexShader;
        std::istringstream in(whole.substr(0, cut));
        EXPECT_FALSE(read->Read(in));
        // The stream has to be left failed as well, so a caller that looks at the stream instead
        // of the result also notices.
        EXPECT_TRUE(in.fail());
    }
    // A valid start, so each record below fails because of the claim after it and not because of
    // its settings.
    const std::string settings = whole.substr(0, 44);
    // Lengths and counts come from the file and must be checked against it before they size
    // anything. The first record is 56 bytes long yet claims a text of 0x7FFFFFFF bytes, almost 2
    // GiB.
    const std::string huge[] = {
        settings + Bytes({1, 0, 0x7FFFFFFF}),           // a text longer than the file
        settings + Bytes({1, 0, -5}),                   // a negative length
        settings + Bytes({0, 1, 0, 0x7FFFFFF0}),        // a constant count beyond the file
        settings + Bytes({0, 1, 0, -1}),                // a negative register count
    };
    for (const std::string& bytes : huge) {
        Pointer<VertexShader> read = new VertexShader;
        std::istringstream in(bytes);
        EXPECT_FALSE(read->Read(in));
    }
    // A program record under index 2 is read and dropped.
    Pointer<PixelShader> read = new PixelShader;
    // Programs have the slots 0 and 1, so index 2 fits nowhere. Its three bytes of text and its
    // version must still be consumed, or the constant count would be read from the wrong place.
    std::istringstream in(Bytes({1, 2, 3}) + "abc" + Bytes({10, 0}));
    EXPECT_TRUE(read->Read(in));
    EXPECT_EQ(read->GetProgram(0), nullptr);
    EXPECT_EQ(read->GetProgram(1), nullptr);
}

TEST(ShaderFile, SavedFilesLoadAsNewShadersAndMissingOnesAsNull)
{
    // A unique name keeps test processes that run at the same time from sharing the file.
    const std::string path = test_support::UniqueTempPath("shader");
    Pointer<PixelShader> shader = new PixelShader;
    shader->SetProgram("!!ARBfp1.0 END", 0, 10);
    shader->SaveToFile(path.c_str());
    Pointer<PixelShader> loaded = PixelShader::LoadFromFile(path.c_str());
    ASSERT_TRUE(loaded);
    EXPECT_STREQ(loaded->GetProgram(0), "!!ARBfp1.0 END");
    // Removing the file turns the same path into the missing-file case for both kinds.
    std::filesystem::remove(path);
    EXPECT_FALSE(PixelShader::LoadFromFile(path.c_str()));
    EXPECT_FALSE(VertexShader::LoadFromFile(path.c_str()));
    // The type records skip Shader.
    EXPECT_FALSE(loaded->IsDerivedFrom(Shader::TYPE));
    // The C++ base class is Shader, but the run-time type chain goes to Object without it, so code
    // that tests types at run time has to ask for the concrete class.
    EXPECT_TRUE(loaded->IsDerivedFrom(Object::TYPE));
}

TEST(ShaderConstants, FindCopyAndTheDoubleForm)
{
    Pointer<ShaderConstants> set = new ShaderConstants;
    // These values are exact in both double and float, so the narrowed copy can be compared
    // without a tolerance.
    const double values[4] = {0.5, 1.5, 2.5, 3.5};
    set->AddConstant("a", 0, 1, ShaderConst::USER, 0, values);
    set->AddConstant("a", 1, 1, ShaderConst::USER, 0);
    // Two constants share the name, and Find returns the first one added. The address is compared
    // because the names can't tell them apart.
    EXPECT_EQ(set->Find("a"), &(*set)[0]);
    EXPECT_EQ(set->Find("b"), nullptr);
    EXPECT_EQ(set->Find(nullptr), nullptr);
    EXPECT_EQ((*set)[0].GetData()[3], 3.5f);

    // A geometry keeps its own copy, which its draws fill.
    Pointer<VertexShader> shader = new VertexShader(set.Get());
    Pointer<TriMesh> mesh = new TriMesh;
    mesh->SetVertexShader(shader.Get());
    ASSERT_NE(mesh->GetVertexShaderConstants(), set.Get());
    // Writing through the geometry's copy must leave the shared set at 0.5. Otherwise two
    // geometries with the same shader would overwrite each other's values.
    mesh->GetVertexShaderConstants()->Find("a")->GetData()[0] = 9.0f;
    EXPECT_EQ((*set)[0].GetData()[0], 0.5f);
    mesh->SetVertexShader(nullptr);
    EXPECT_EQ(mesh->GetVertexShaderConstants(), nullptr);
    // A shader without constants still gives the geometry a set, so null there means that no
    // shader is attached.
    mesh->SetPixelShader(new PixelShader);  // no constants: an empty copy
    ASSERT_NE(mesh->GetPixelShaderConstants(), nullptr);
    EXPECT_EQ(mesh->GetPixelShaderConstants()->GetQuantity(), 0);
}

// ---------------------------------------------------------------- values

struct Lit {
    // A mesh under one root that carries lights, fog and material, seen by one camera. The numbers
    // are mostly distinct, so a value taken from the wrong field shows up. The member initialisers
    // have run by the time this body starts, so the objects exist.
    Lit()
    {
        camera->SetFrame({1, 2, 3}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
        renderer.SetCamera(camera.Get());
        spot->location = {4, 5, 6};
        spot->Direction() = {0, -1, 0};
        // An angle of 0 gives cosine 1 and sine 0, so the spot row reads 0, 1, 0 and then the
        // exponent 2.
        spot->angle = 0.0f;
        spot->exponent = 2.0f;
        spot->ambient = {0.1f, 0.2f, 0.3f};
        point->location = {7, 8, 9};
        // Switched off: its colours must read as black, while its position is still given.
        point->on = 0;
        point->diffuse = {1, 1, 1};
        directional->Direction() = {0, 0, -1};
        directional->constant = 2;
        directional->intensity = 0.5f;
        // The attach order fixes the option numbers used by the tests: 0 is the spot, 1 the point
        // and 2 the directional light.
        lights->AttachLight(spot.Get());
        lights->AttachLight(point.Get());
        lights->AttachLight(directional.Get());
        fog->enabled = 1;
        fog->start = 2;
        fog->end = 8;
        fog->density = 0.5f;
        fog->color = {0.25f, 0.5f, 0.75f};
        material->emissive = {0.1f, 0.2f, 0.3f};
        material->shininess = 0.75f;
        root->SetRenderState(lights.Get());
        root->SetRenderState(fog.Get());
        root->SetRenderState(material.Get());
        root->AttachChild(mesh.Get());
        // Must come last. The values are read from the states collapsed onto the mesh, so states
        // and child have to be in place before the propagation.
        Spatial::PropagateRenderStates(nullptr, *root);
    }
    // Returns the four floats after the renderer has filled them. The start value 9 occurs in few
    // results, so a 9 left in place usually marks a float that was not written.
    std::array<float, 4> Value(std::int32_t kind, std::int32_t option = 0, std::array<float, 4> start = {9, 9, 9, 9})
    {
        renderer.GetShaderConstantValue(start, mesh.Get(), kind, option);
        return start;
    }

    // Declared first and so destroyed last, after the pointers below have given up their
    // references.
    Fixture::RecordingRenderer renderer;
    Pointer<Camera> camera = new Camera;
    Pointer<SpotLight> spot = new SpotLight;
    Pointer<PointLight> point = new PointLight;
    Pointer<DirectionalLight> directional = new DirectionalLight;
    Pointer<LightState> lights = new LightState;
    Pointer<FogState> fog = new FogState;
    Pointer<MaterialState> material = new MaterialState;
    Pointer<Node> root = new Node;
    Pointer<TriMesh> mesh = new TriMesh;
};

using Four = std::array<float, 4>;

TEST(ShaderConstantValues, EveryKindFromTheCameraAndTheCollapsedStates)
{
    Lit lit;
    struct Case {
        std::int32_t kind, option;
        Four expected;
    };
    // For the light kinds, 15 to 21, the option is the light's slot. Locations end in 1 and
    // directions in 0. A light without a location gives the origin, and the point light, which has
    // no direction, gives 1, 0, 0. An off or missing light gives black with a fourth float of 1,
    // while the material kinds leave that float alone.
    const Case cases[] = {
        {0, 0, {1, 2, 3, 1}},
        {1, 0, {0, 1, 0, 0}},
        {2, 0, {0, 0, -1, 0}},
        {3, 0, {9, 9, 9, 9}},            // nothing written
        {4, 2, {1, 2, 3, 1}},            // the base gives the camera location for the matrix kinds
        {8, 0, {0.25f, 0.5f, 0.75f, 1}},
        {9, 0, {2, 8, 0.5f, 1}},
        {10, 0, {0.1f, 0.2f, 0.3f, 9}},  // the fourth float kept
        {11, 0, {0.2f, 0.2f, 0.2f, 9}},
        {14, 0, {0.75f, 9, 9, 9}},
        {15, 0, {4, 5, 6, 1}},           // spot
        {15, 1, {7, 8, 9, 1}},           // point, off
        {15, 2, {0, 0, 0, 1}},           // directional
        {16, 0, {0, -1, 0, 0}},
        {16, 1, {1, 0, 0, 0}},
        {16, 2, {0, 0, -1, 0}},
        {17, 0, {0.1f, 0.2f, 0.3f, 1}},
        {18, 1, {0, 0, 0, 1}},           // off: black
        {18, 5, {0, 0, 0, 1}},           // missing
        {19, 8, {0, 0, 0, 1}},           // past the eight lights
        {20, 0, {0, 1, 0, 2}},
        {20, 1, {0, 1, 0, 1}},
        {21, 2, {2, 0, 0, 0.5f}},
        {21, 3, {0, 0, 0, 0}},
        {22, 0, {9, 9, 9, 9}},
        {23, 0, {9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " option " << c.option);
        const Four value = lit.Value(c.kind, c.option);
        // The tolerance absorbs rounding and is far smaller than the steps between the table's
        // values.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(value[i], c.expected[i], 1e-6f);
    }
}

TEST(ShaderConstantValues, TheSpotAngleIsInDegreesAndItsCosineAndSineInRadians)
{
    Lit lit;
    // Changed after the propagation, yet it takes effect: the merged light state refers to the
    // same light objects and doesn't copy their fields.
    lit.spot->angle = 60.0f;
    const Four value = lit.Value(ShaderConst::LIGHT_SPOT);
    EXPECT_FLOAT_EQ(value[0], 60.0f);
    // The cosine of 60 degrees is 0.5 and the sine is about 0.866. Had the 60 been used as
    // radians, the cosine would be about -0.95.
    EXPECT_NEAR(value[1], 0.5f, 1e-6f);
    EXPECT_NEAR(value[2], std::sqrt(3.0f) / 2.0f, 1e-6f);
}

TEST(ShaderConstantValues, NoCameraWritesNothingAndAShortConstantIsNotOverrun)
{
    Lit lit;
    // Without a camera its location has no source, so the four floats must keep their start
    // values.
    lit.renderer.SetCamera(nullptr);
    EXPECT_EQ(lit.Value(0), (Four{9, 9, 9, 9}));
    float room[4] = {9, 9, 9, 9};
    // The span covers two of the four floats. The light is at 4, 5, 6, so 4 and 5 are written and
    // the third float must stay 9.
    lit.renderer.GetShaderConstantValue(std::span<float>(room, 2), lit.mesh.Get(), ShaderConst::LIGHT_POSITION, 0);
    EXPECT_EQ(room[1], 5.0f);
    EXPECT_EQ(room[2], 9.0f);
}

// ---------------------------------------------------------------- uploads and releases

class UploadRecorder : public Fixture::RecordingRenderer {
public:
    // Logs each upload and release with the object it was given, so tests can check which object
    // was passed and not just that a call came.
    void SetVertexShaderConstants(ShaderConstants* c, const Geometry*) override { Note("vertex constants", c); }
    void SetPixelShaderConstants(ShaderConstants* c, const Geometry*) override { Note("pixel constants", c); }
    void ReleaseProgram(Shader* s) override { Note("release program", s); }
    void ReleaseTexture(Texture* t) override { Note("release texture", t); }
};

TEST(ShaderUploads, OnlyWhileBothOfTheGeometrysShadersAreCurrent)
{
    Pointer<VertexShader> vertex = new VertexShader;
    Pointer<PixelShader> pixel = new PixelShader;
    Pointer<TriMesh> mesh = new TriMesh;
    mesh->SetVertexShader(vertex.Get());
    struct Case {
        const char* what;
        bool pixelOnMesh, vertexCurrent, pixelCurrent;
        std::vector<std::string> calls;
    };
    // The mesh keeps its vertex shader in each row. A missing pixel shader has to match as well:
    // if the mesh has none but the renderer has one current, nothing is uploaded, not even the
    // vertex constants.
    const Case cases[] = {
        {"vertex shader only, no pixel program", false, true, false, {"vertex constants"}},
        {"vertex shader only, a pixel program current", false, true, true, {}},
        {"both, both current", true, true, true, {"vertex constants", "pixel constants"}},
        {"both, the vertex one not current", true, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mesh->SetPixelShader(c.pixelOnMesh ? pixel.Get() : nullptr);
        // A new renderer for each row, so the log starts empty and no current program carries
        // over.
        UploadRecorder renderer;
        renderer.currentVertexProgram = c.vertexCurrent ? vertex.Get() : nullptr;
        renderer.currentPixelProgram = c.pixelCurrent ? pixel.Get() : nullptr;
        UploadGeometryShaderConstants(renderer, mesh.Get());
        EXPECT_EQ(renderer.Names(), c.calls);
        // Two rows expect no calls, and indexing an empty list would be undefined.
        if (!renderer.calls.empty()) {
            // The upload must use the geometry's own copy of the constants, since that is the one
            // its draws fill.
            EXPECT_EQ(renderer.calls[0].with, mesh->GetVertexShaderConstants());
        }
    }
}

TEST(ShaderUploads, ScenesReleaseEveryProgramAndTextureTheyHold)
{
    Pointer<Node> root = new Node;
    Pointer<Node> inner = new Node;
    Pointer<TriMesh> a = new TriMesh, b = new TriMesh;
    Pointer<VertexShader> vertex = new VertexShader;
    Pointer<PixelShader> pixel = new PixelShader;
    a->SetVertexShader(vertex.Get());
    a->SetPixelShader(pixel.Get());
    // Both meshes use this pixel shader. The walk doesn't remember what it has released, so one
    // release per mesh is expected, two in total.
    b->SetPixelShader(pixel.Get());
    Pointer<Texture> t0 = new Texture, t2 = new Texture;
    Pointer<TextureState> textures = new TextureState;
    textures->SetTexture(0, t0.Get());
    textures->SetTexture(2, t2.Get());
    // The state sits on an inner node and no propagation is run, so the walk has to look at the
    // nodes' own states and not at collapsed ones.
    inner->SetRenderState(textures.Get());
    root->AttachChild(a.Get());
    // Slot 1 stays empty, and the walk has to step over it to reach the inner node.
    root->SetChild(2, inner.Get());  // an empty slot between
    inner->AttachChild(b.Get());

    UploadRecorder renderer;
    ReleaseScenePrograms(renderer, root.Get());
    ReleaseSceneTextures(renderer, root.Get());
    // A null scene is accepted and must add no call to the log.
    ReleaseScenePrograms(renderer, nullptr);
    // Programs come first because they were released first, and within the scene the outer mesh
    // precedes the one under the inner node. The empty texture units 1 and 3 add no entry.
    const std::vector<Fixture::RecordingRenderer::Call> expected = {
        {"release program", vertex.Get()}, {"release program", pixel.Get()}, {"release program", pixel.Get()},
        {"release texture", t0.Get()},     {"release texture", t2.Get()},
    };
    EXPECT_EQ(renderer.calls, expected);
}

}  // namespace
}  // namespace Vesk
