#pragma once
// The player's frame in small: quads of the model effect under a node, an OpenGL camera looking
// down -z from the origin, and a draw that goes the player's way (render context in force, the
// initial state, the scene), into an offscreen frame read back pixel by pixel.

#include "engine/core/DudaRenderContext.h"
#include "engine/core/Node.h"
#include "engine/effects/EffectModel.h"
#include "engine/geometry/TriMesh.h"
#include "engine/render/OpenGLCamera.h"
#include "engine/render/VidoZADOruzovuv.h"
#include "tests/engine/gl/render/GLFrame.h"

#include <gtest/gtest.h>

namespace Vesk::Fixture {

constexpr int SIZE = 64;

// A square of side 2 x half about (0, 0), facing +z (counter-clockwise seen from the eye) unless
// turned away, of one colour, with normals and texture coordinates 0 to 1 across it; two
// triangles of three consecutive vertices, which its indices name too.
inline Pointer<TriMesh> Quad(float half, ColorRGB color, bool facingAway = false)
{
    const Vector3 corners[4] = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int ccw[6] = {0, 1, 2, 0, 2, 3}, cw[6] = {0, 2, 1, 0, 3, 2};
    auto* vertices = new SmartVector3fDataContainer(6);
    auto* normals = new SmartVector3fDataContainer(6);
    auto* colors = new SmartColorRGBDataContainer(6);
    auto* textures = new SmartVector2fDataContainer(6);
    auto* indices = new SmartIntDataContainer(6);
    for (int i = 0; i < 6; ++i) {
        const int corner = (facingAway ? cw : ccw)[i];
        (*vertices)[i] = corners[corner];
        (*normals)[i] = {0, 0, 1};
        (*colors)[i] = color;
        (*textures)[i] = uv[corner];
        (*indices)[i] = i;
    }
    Pointer<TriMesh> mesh = new TriMesh(6, vertices, normals, colors, textures, 2, indices);
    mesh->AttachEffectState(new EffectModel);
    return mesh;
}

// The player's frame: the camera's projection, the view as the model-view (the eye at the
// origin looking down -z), a render context in force, the initial state, then the scene.
class Scene {
public:
    Scene()
    {
        camera->SetFrustum(1.0f, 100.0f, -1.0f, 1.0f, 1.0f, -1.0f);
        renderer->SetCamera(camera.Get());
        renderer->Resize(SIZE, SIZE);
        renderer->QueryCapabilities();
        renderer->SetBackgroundColor({0, 0, 0});
    }

    // A quad placed by its local translation.
    TriMesh& Add(Pointer<TriMesh> mesh, Vector3 at)
    {
        mesh->LocalTranslate() = at;
        root->AttachChild(mesh.Get());
        return *mesh;
    }

    void Draw()
    {
        root->UpdateFromRoot(0.0f);
        Spatial::PropagateRenderStates(nullptr, *root);
        context.SetForDrawing(nullptr, nullptr, nullptr);
        RenderContextScope scope(context);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        renderer->ClearBuffers();
        renderer->InitializeState();
        ASSERT_TRUE(renderer->BeginScene());
        renderer->DrawScene(*root);
        renderer->EndScene();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    GLFrame frame{SIZE, SIZE};
    DudaRenderContext context;  // its matrices as a test sets them
    Pointer<OpenGLRenderer> renderer = new VidoZADOruzovuv;
    Pointer<OpenGLCamera> camera = new OpenGLCamera;
    Pointer<Node> root = new Node;
};

const Rgb BLACK{0, 0, 0}, WHITE{255, 255, 255}, RED{255, 0, 0}, GREEN{0, 255, 0}, BLUE{0, 0, 255};

}  // namespace Vesk::Fixture
