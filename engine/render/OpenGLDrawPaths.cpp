// The OpenGL renderer's draw paths: the triangle mesh, whose effect states draw its triangles
// from the arrays bound here, and the screen buffer.

#include "engine/core/DudaRenderContext.h"
#include "engine/effects/EffectState.h"
#include "engine/render/CgFXState.h"
#include "engine/geometry/TriMesh.h"
#include "engine/nodes/BumpMap.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/OpenGLRenderer.h"

#include <algorithm>
#include <utility>

namespace Vesk {

namespace {

using Context = DudaRenderContext;

template <class Container>
bool Usable(const Container* container)
{
    return container && container->GetQuantity() > 0;
}

void BindArray(GLenum array, bool on)
{
    if (on)
        glEnableClientState(array);
    else
        glDisableClientState(array);
}

}  // namespace

void OpenGLRenderer::DrawTriMesh(TriMesh& mesh)
{
    Context* context = GetRenderContext();
    if (!context) return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    Matrix4 world;
    mesh.BuildOffsetWorldMatrix(world);
    context->SetWorldMatrix(world);
    glMultMatrixf(std::as_const(*context).GetMatrix(Context::WORLD, Context::TRANSPOSED));
    UploadGeometryShaderConstants(*this, &mesh);

    BindMeshArrays(mesh);
    if (bumpNode)
        SetTextureState(bumpNode->IsModulated() ? bumpNode->GetModulatedTextureState() : bumpNode->GetPlainTextureState());
    DrawPasses(*context, mesh);

    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void OpenGLRenderer::DrawPasses(DudaRenderContext& context, TriMesh& mesh)
{
    CgFXEffect* effect = nullptr;
    if (currentCgFX) {
        currentCgFX->UpdateSemantics(context);
        currentCgFX->ApplyParameters();
        effect = currentCgFX->GetEffect();
    }
    if (!effect) {
        mesh.DrawEffects(*this);
        return;
    }
    // The effect's states go to OpenGL in each pass; the mesh's effect states draw in every one.
    std::int32_t passes = 0;
    effect->Begin(&passes, 0);
    for (std::int32_t i = 0; i < passes; ++i) {  // a negative count draws nothing
        effect->Pass(i);
        mesh.DrawEffects(*this);
    }
    effect->End();
}

// The effects may draw as many elements as the shortest array bound here holds: arrays left
// unbound (texture sets of units the renderer lacks, the bump set outside a bump pass) set no
// limit.
void OpenGLRenderer::BindMeshArrays(const TriMesh& mesh)
{
    // A mesh emptied of its vertices binds none, so its effects draw nothing from the arrays.
    const SmartVector3fDataContainer* vertices = mesh.GetVertices();
    std::size_t elements = vertices ? static_cast<std::size_t>(std::max(vertices->GetQuantity(), 0)) : 0;
    const auto bound = [&elements](std::size_t quantity) { elements = std::min(elements, quantity); };
    BindArray(GL_VERTEX_ARRAY, vertices != nullptr);
    if (vertices) glVertexPointer(3, GL_FLOAT, 0, vertices->GetData());

    const SmartVector3fDataContainer* normals = mesh.GetNormalContainer();
    const bool withNormals = Usable(normals) && !bumpNode;
    BindArray(GL_NORMAL_ARRAY, withNormals);
    if (withNormals) {
        glNormalPointer(GL_FLOAT, 0, normals->GetData());
        bound(static_cast<std::size_t>(normals->GetQuantity()));
    }

    // A bump pass draws the light vectors in place of the colours, from the bump map's own
    // container: the mesh's colours stay for its base pass.
    const SmartColorRGBDataContainer* colors = mesh.GetColorContainer();
    BindArray(GL_COLOR_ARRAY, Usable(colors));
    if (Usable(colors)) {
        const bool vectors = bumpNode && bumpNode->ComputeLightVectors(mesh);
        glColorPointer(3, GL_FLOAT, 0, vectors ? bumpNode->GetLightVectors().data() : colors->GetData());
        bound(vectors ? bumpNode->GetLightVectors().size() : static_cast<std::size_t>(colors->GetQuantity()));
    }

    // Unit u draws from set u, unless the vertex program reads no coordinates on it.
    const VertexShader* program = currentVertexProgram;
    const std::int32_t units = std::min(textureUnitCount, Geometry::TEXTURE_SETS);
    const auto select = textureUnitCount > 1 ? glExtensions.glClientActiveTextureARB.resolve() : nullptr;
    for (std::int32_t u = 0; u < std::max(units, 1); ++u) {
        if (select) select(GL_TEXTURE0_ARB + static_cast<GLenum>(u));
        // A bump pass draws unit 0 from the bump coordinates, and no other unit.
        const SmartVector2fDataContainer* set = !bumpNode ? mesh.GetTextures(u) : u == 0 ? mesh.GetBumpTextures() : nullptr;
        const bool read = !program || program->GetTextureCoordinateEntry(u) != VertexShader::NO_COORDINATES;
        if (Usable(set) && read) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, set->GetData());
            bound(static_cast<std::size_t>(set->GetQuantity()));
        } else if (!IsTextureUnitClaimed(*this, u)) {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    if (select) select(GL_TEXTURE0_ARB);
    EffectState::SetBoundMesh(&mesh, static_cast<std::int32_t>(elements));
}

void OpenGLRenderer::DrawScreenBuffer(const std::uint8_t* pixels)
{
    if (!pixels) return;
    BindGeometryShaders(*this, nullptr);

    // The raster position at the top-left corner: an empty bitmap moves it up by the height.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, GetWidth(), 0.0, GetHeight(), 0.0, 1.0);
    glRasterPos3f(0.0f, 0.0f, 0.0f);
    glBitmap(0, 0, 0.0f, 0.0f, 0.0f, static_cast<GLfloat>(GetHeight()), nullptr);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    // Rows are packed at 3 bytes a pixel, so an odd width must not be padded to 4.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelZoom(1.0f, -1.0f);
    glDrawPixels(GetWidth(), GetHeight(), GL_BGR, GL_UNSIGNED_BYTE, pixels);
    glPixelZoom(1.0f, 1.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

}  // namespace Vesk
