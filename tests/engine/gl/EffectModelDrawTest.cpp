// The model effect drawing a mesh's triangles in a real OpenGL context, from arrays bound by a
// stand-in for the renderer's mesh draw: as many triangles as the mesh has, through its indices
// when it has them, never more than the arrays hold.

#include "engine/effects/EffectModel.h"
#include "engine/geometry/TriMesh.h"
#include "engine/render/Renderer.h"
#include "kit/gl/DeviceWindowC.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Vesk {
namespace {

// Binds the mesh's positions and runs its effect chain, as the OpenGL mesh draw does.
class ArrayRenderer : public Renderer {
public:
    // Issues no draw call of its own: it only sets up the vertex array, so whatever reaches the
    // screen comes from the effects attached to the mesh.
    void DrawTriMesh(TriMesh& mesh) override
    {
        glEnableClientState(GL_VERTEX_ARRAY);
        // Stride 0 means tightly packed floats. OpenGL keeps just the pointer and reads through it
        // at draw time, so the mesh's vertices must stay in place until DrawEffects returns.
        glVertexPointer(3, GL_FLOAT, 0, mesh.GetVertices()->GetData());
        mesh.DrawEffects(*this);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
};

// `copies` times the lower-left half of the view, three vertices each.
std::vector<Vector3> LowerLeft(std::int32_t copies)
{
    std::vector<Vector3> corners;
    // The copies coincide, so pixels cannot tell one from four; the primitive count can.
    for (std::int32_t t = 0; t < copies; ++t) corners.insert(corners.end(), {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}});
    return corners;
}

// The triangle count is passed on as given, even when it disagrees with the corners or indices.
// Empty indices leave the list null, which makes the mesh unindexed.
Pointer<TriMesh> Mesh(const std::vector<Vector3>& corners, std::int32_t triangles, const std::vector<std::int32_t>& indices,
                      bool withEffect)
{
    auto* v = new SmartVector3fDataContainer(static_cast<std::int32_t>(corners.size()));
    std::copy(corners.begin(), corners.end(), v->GetData());
    SmartIntDataContainer* list = nullptr;
    if (!indices.empty()) {
        list = new SmartIntDataContainer(static_cast<std::int32_t>(indices.size()));
        std::copy(indices.begin(), indices.end(), list->GetData());
    }
    Pointer<TriMesh> mesh = new TriMesh(v->GetQuantity(), v, nullptr, nullptr, nullptr, triangles, list);
    if (withEffect) mesh->AttachEffectState(new EffectModel);
    return mesh;
}

TEST(EffectModelDrawTest, DrawsTheMeshTrianglesWithinTheBoundArrays)
{
    std::unique_ptr<DeviceWindowC> window(DeviceWindowC::create(DEVICE_MODE_WINDOWED, 32, 32, 0));
    ASSERT_TRUE(window);
    static const bool driverHeld = SDL_GL_LoadLibrary(nullptr) == 0;  // see ImageBindTest
    ASSERT_TRUE(driverHeld);
    // Entry points are looked up only once the window exists, since the lookup needs a current
    // context.
    auto beginQuery = reinterpret_cast<PFNGLBEGINQUERYPROC>(SDL_GL_GetProcAddress("glBeginQuery"));
    auto endQuery = reinterpret_cast<PFNGLENDQUERYPROC>(SDL_GL_GetProcAddress("glEndQuery"));
    auto genQueries = reinterpret_cast<PFNGLGENQUERIESPROC>(SDL_GL_GetProcAddress("glGenQueries"));
    auto queryResult = reinterpret_cast<PFNGLGETQUERYOBJECTUIVPROC>(SDL_GL_GetProcAddress("glGetQueryObjectuiv"));
    ASSERT_TRUE(beginQuery && endQuery && genQueries && queryResult);
    GLuint query = 0;
    genQueries(1, &query);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColor3f(1, 1, 1);

    // With both matrices at identity these corners are clip coordinates, so the square fills the
    // whole view.
    const std::vector<Vector3> square = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const struct {
        const char* name;
        std::vector<Vector3> corners;
        std::int32_t triangles;
        std::vector<std::int32_t> indices;
        bool withEffect;
        // Triangles expected to reach OpenGL. Six corners make 2 even when 10 are asked for; in
        // the last case index 4 is past the four corners, so only the triangle 0, 1, 3 remains,
        // the lower-left half.
        GLuint primitives;
        bool upperRight;  // the upper right corner is covered
    } cases[] = {
        {"four triangles", LowerLeft(4), 4, {}, true, 4, false},
        {"a count past the arrays is clamped", LowerLeft(2), 10, {}, true, 2, false},
        {"a mesh without the effect shows nothing", LowerLeft(1), 1, {}, false, 0, false},
        {"a square of four vertices, through its indices", square, 2, {0, 1, 2, 0, 2, 3}, true, 2, true},
        {"an index past the arrays ends the list", square, 2, {0, 1, 3, 1, 2, 4}, true, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer<ArrayRenderer> renderer = new ArrayRenderer;
        Pointer<TriMesh> mesh = Mesh(c.corners, c.triangles, c.indices, c.withEffect);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Counts triangles submitted, not pixels covered. One query object serves all cases
        // because each begin restarts its count.
        beginQuery(GL_PRIMITIVES_GENERATED, query);
        mesh->Draw(*renderer);
        endQuery(GL_PRIMITIVES_GENERATED);
        // No case expects 99, so a result that was never written fails the comparison.
        GLuint primitives = 99;
        // Asking for the result waits until the drawing has been counted.
        queryResult(query, GL_QUERY_RESULT, &primitives);
        EXPECT_EQ(primitives, c.primitives);

        std::uint8_t inside[4] = {}, outside[4] = {};
        // In the 32-pixel view, pixel 4 has its centre at 4.5 / 16 - 1, about -0.72, and pixel 28
        // at about 0.78. The halves meet where x + y = 0, so the two samples lie well to either
        // side.
        glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);
        glReadPixels(28, 28, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, outside);
        EXPECT_EQ(inside[0], c.primitives ? 255 : 0);
        EXPECT_EQ(outside[0], c.upperRight ? 255 : 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

}  // namespace
}  // namespace Vesk
