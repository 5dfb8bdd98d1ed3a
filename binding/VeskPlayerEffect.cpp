/*
 * Draws the scene chosen in the attributes group as a layer, and saves, copies and restores the
 * effect's parameter groups. render stores the frame's time, transform, box and aspect, resolves
 * the scene for that time and calls DrawScene with a render context in force; get_bbox,
 * get_transform and hit_test answer from the stored values. m_scene is a plain pointer the effect
 * does not own, set anew by each ResolveScene. An original effect owns its two groups, while an
 * undo clone only takes over their pointers in restore.
 */
#include "binding/VeskPlayerEffect.h"

#include "binding/ModuleTimeBase.h"
#include "binding/PlayerFrame.h"
#include "binding/VeskSceneImporter.h"
#include "engine/core/DudaRenderContext.h"
#include "engine/geometry/TerrainPage.h"
#include "engine/render/VidoZADOruzovuv.h"
#include "foundation/Matrix4.h"
#include "kit/core/ChunkLoop.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/DeviceSetC.h"
#include "kit/core/FileHandleC.h"
#include "kit/gl/GraphicsDeviceC.h"
#include "kit/gl/ViewportC.h"

#include <GL/gl.h>

namespace Vesk {

namespace {

// These ids are part of the saved document: changing one makes load skip the chunks already
// written under it.
constexpr uint32_t CHUNK_BASE = 0x1000;
constexpr uint32_t CHUNK_TIME = 0x1500;
constexpr uint32_t CHUNK_TRANSFORM = 0x2000;
constexpr uint32_t CHUNK_ATTRIBUTES = 0x3000;
constexpr uint32_t VERSION = 1;

// One of the context's matrices read back from OpenGL in its four forms.
void ReadMatrix(DudaRenderContext& context, GLenum which, DudaRenderContext::MatrixKind kind)
{
    float* transposed = context.GetMatrix(kind, DudaRenderContext::TRANSPOSED);
    glGetFloatv(which, transposed);
    Matrix4 plain;
    // OpenGL returns the matrix column by column, so element (r, c) is float 4 * c + r: the x
    // translation, float 12, lands in m[0][3].
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) plain.m[r][c] = transposed[4 * c + r];
    Matrix4 inverse;
    MatrixInverse4(plain, inverse);
    const Matrix4 inverseTransposed = inverse.Transpose();
    std::copy_n(plain.Data(), 16, context.GetMatrix(kind, DudaRenderContext::PLAIN));
    std::copy_n(inverse.Data(), 16, context.GetMatrix(kind, DudaRenderContext::INVERSE));
    std::copy_n(inverseTransposed.Data(), 16, context.GetMatrix(kind, DudaRenderContext::INVERSE_TRANSPOSED));
}

}  // namespace

// The groups get this effect as their parent, and the renderer starts at 320 x 200, the same as
// the default of "Size".
VeskPlayerEffect::VeskPlayerEffect()
    : m_transformGroup(new VeskTransformGroup(this)),
      m_attributesGroup(new VeskAttributesGroup(this)),
      m_renderer(new VidoZADOruzovuv(320, 200))
{
}

VeskPlayerEffect::VeskPlayerEffect(VeskPlayerEffect* original) : EffectPluginC(original) {}

// A clone has an original and must not release the groups, since it only holds the same pointers.
VeskPlayerEffect::~VeskPlayerEffect()
{
    if (get_original()) return;
    if (m_transformGroup) m_transformGroup->release();
    if (m_attributesGroup) m_attributesGroup->release();
}

EditableC* VeskPlayerEffect::create_from(EditableC* source)
{
    auto* effect = dynamic_cast<VeskPlayerEffect*>(source);
    return effect ? new VeskPlayerEffect(effect) : nullptr;
}

// Copies parameter values into this effect's own groups, which stay separate objects; a group
// missing on either side is skipped. The time, the scene and the renderer are not copied.
void VeskPlayerEffect::copy(EditableC* other)
{
    auto* source = dynamic_cast<VeskPlayerEffect*>(other);
    if (!source || source == this) return;
    EffectPluginC::copy(source);
    if (m_transformGroup && source->m_transformGroup) m_transformGroup->copy(source->m_transformGroup);
    if (m_attributesGroup && source->m_attributesGroup) m_attributesGroup->copy(source->m_attributesGroup);
}

// Unlike copy, takes the group pointers themselves, so clone and original then refer to the same
// groups.
void VeskPlayerEffect::restore(EditableC* other)
{
    auto* source = dynamic_cast<VeskPlayerEffect*>(other);
    if (!source || source == this) return;
    EffectPluginC::restore(source);
    m_transformGroup = source->m_transformGroup;
    m_attributesGroup = source->m_attributesGroup;
}

uint32_t VeskPlayerEffect::save(ChunkWriterC* w)
{
    // Status bits are gathered with OR: a failed write does not stop the later chunks, but it
    // shows in the result. A null group writes no chunk at all.
    uint32_t status = w->begin_chunk(CHUNK_BASE, VERSION);
    status |= EffectPluginC::save(w);
    status |= w->end_chunk();
    status |= w->begin_chunk(CHUNK_TIME, VERSION);
    status |= w->write_i32(m_time);
    status |= w->end_chunk();
    for (auto [id, group] : {std::pair<uint32_t, ParamGroupC*>{CHUNK_TRANSFORM, m_transformGroup}, {CHUNK_ATTRIBUTES, m_attributesGroup}}) {
        if (!group) continue;
        status |= w->begin_chunk(id, VERSION);
        status |= group->save(w);
        status |= w->end_chunk();
    }
    return status;
}

uint32_t VeskPlayerEffect::load(ChunkReaderC* reader)
{
    // Chunks are told apart by id, so their order does not matter. An unknown id or another
    // version returns IO_OK and leaves the present values alone.
    return read_chunks(reader, [&](uint32_t id, uint32_t version) -> uint32_t {
        if (version != VERSION) return IO_OK;
        switch (id) {
        case CHUNK_BASE: return EffectPluginC::load(reader);
        case CHUNK_TIME: return reader->read_i32(m_time);
        case CHUNK_TRANSFORM: return m_transformGroup ? m_transformGroup->load(reader) : IO_OK;
        case CHUNK_ATTRIBUTES: return m_attributesGroup ? m_attributesGroup->load(reader) : IO_OK;
        default: return IO_OK;
        }
    });
}

VeskSceneImporter* VeskPlayerEffect::ResolveScene(int32_t time)
{
    // Cleared first, so every failure below leaves the effect without a scene instead of with the
    // previous one.
    m_scene = nullptr;
    if (!m_attributesGroup) return nullptr;
    FileHandleC* handle = nullptr;
    int fileTime = 0;
    m_attributesGroup->Scene().get_file(time, handle, fileTime);
    ImportableC* importable = handle ? handle->get_importable() : nullptr;
    // The file parameter accepts the scene class, but a document can name any file.
    if (importable && importable->get_class_id() == VeskSceneImporter::CLASS_ID)
        m_scene = static_cast<VeskSceneImporter*>(importable);
    return m_scene;
}

int32_t VeskPlayerEffect::get_group_count()
{
    // Before the first frame no scene is resolved yet. Notifying the group calls back into
    // ResolveScene, which sets m_scene for the count below, and also refreshes the camera labels.
    if (!m_scene && m_attributesGroup) m_attributesGroup->notify_change(VeskAttributesGroup::PARAM_SCENE, m_time);
    // With three groups in the scene's registry the count is 5, and they answer to indices 2 to 4
    // in get_group.
    return 2 + (m_scene ? m_scene->GetRegistry().GetCount() : 0);
}

ParamGroupC* VeskPlayerEffect::get_group(int32_t i)
{
    if (i == 0) return m_transformGroup;
    if (i == 1) return m_attributesGroup;
    EngineParamGroup* group = m_scene && i >= 2 ? m_scene->GetRegistry().GetByIndex(i - 2) : nullptr;
    // The group comes from the scene's registry, not from this effect, so its parent is set each
    // time it is handed out.
    if (group) group->set_parent(this);
    return group;
}

void VeskPlayerEffect::set_default_file(int32_t time, FileHandleC* file)
{
    if (!m_attributesGroup) return;
    FileParamC& scene = m_attributesGroup->Scene();
    // The parameter joins the effect's running undo, if there is one, for this change only;
    // afterwards it gets its previous undo back.
    UndoC* previous = get_undo() ? scene.begin_editing(get_undo()) : nullptr;
    scene.set_file(time, file);
    if (get_undo()) scene.set_undo(previous);
}

ParamC* VeskPlayerEffect::get_default_param(int32_t kind)
{
    // Kind 1 gives Position and kind 3 Scale; other kinds have no parameter here and give null.
    if (!m_transformGroup) return nullptr;
    if (kind == 1) return &m_transformGroup->Position();
    return kind == 3 ? &m_transformGroup->Scale() : nullptr;
}

bool VeskPlayerEffect::hit_test(const Vec2C& p)
{
    // Tests against the box of the last rendered frame, edges included.
    return m_box.min.x <= p.x && p.x <= m_box.max.x && m_box.min.y <= p.y && p.y <= m_box.max.y;
}

void VeskPlayerEffect::initialize(int32_t, DeviceSetC*, TimeBaseC* timeBase)
{
    AdoptTimeBase(timeBase);
    if (!m_renderer) return;
    m_renderer->QueryCapabilities();
    // A device initialised again has a new context, in which the ids of the old one name nothing:
    // the scene's programs and textures load again at their next use.
    if (m_scene && m_scene->GetSceneRoot()) {
        ReleaseScenePrograms(*m_renderer, m_scene->GetSceneRoot().Get());
        ReleaseSceneTextures(*m_renderer, m_scene->GetSceneRoot().Get());
    }
}

Renderer* VeskPlayerEffect::GetRenderer() const { return m_renderer.Get(); }

void VeskPlayerEffect::render(int32_t time, DeviceSetC* devices, TimeBaseC* timeBase)
{
    // Leaves before glPushAttrib, so that push and pop stay paired; an undo clone, having no
    // renderer, draws nothing.
    if (!m_transformGroup || !m_attributesGroup || !m_renderer) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    m_time = time;
    Vec2C position, scale, size;
    m_transformGroup->Position().get_val(time, position);
    m_transformGroup->Scale().get_val(time, scale);
    m_attributesGroup->Size().get_val(time, size);
    const PlayerFrame frame = ComputePlayerFrame(position, scale, size);
    m_transform = frame.transform;
    m_box = frame.box;
    m_aspect = frame.perspectiveAspect;
    int camera = 0;
    m_attributesGroup->Camera().get_val(time, camera);
    // Resolved again each frame, so a change of "Scene" takes effect at the next render.
    ResolveScene(time);

    DeviceDriverC* device = devices ? devices->find_by_id(OPENGL_DEVICE_CLASS_ID) : nullptr;
    auto* viewport = device ? static_cast<ViewportC*>(device->query_interface(CLASS_KIND_VIEWPORT)) : nullptr;
    // Without an OpenGL viewport nothing is drawn, but the time, box and transform above are
    // already up to date.
    if (viewport) {
        DudaRenderContext context;
        context.SetForDrawing(static_cast<GraphicsDeviceC*>(device), timeBase, devices);
        context.SetTicks(time);
        // DrawScene and the engine code under it reach the context through GetRenderContext, so it
        // must be in force before the call.
        RenderContextScope scope(context);
        DrawScene(frame.size, camera, context.seconds, *viewport);
    }
    glPopAttrib();
}

void VeskPlayerEffect::DrawScene(const Vec2C& size, int32_t cameraIndex, float seconds, ::ViewportC& viewport)
{
    DudaRenderContext& context = *GetRenderContext();
    if (!m_scene) return;
    const Pointer<Node> root = m_scene->GetSceneRoot();
    if (!root) return;
    Spatial::PropagateRenderStates(nullptr, *root);
    // World transforms are brought to the frame's time first, because the world bounds are
    // computed from them.
    root->UpdateWorldTransform(seconds);
    root->UpdateWorldBound();
    // If the root hangs under another node, its new bound changes that node's as well, and the
    // change is carried on upward.
    if (Spatial* parent = root->GetParent()) {
        parent->UpdateWorldBound();
        parent->PropagateBoundToRoot();
    }
    CameraNode* node = m_scene->GetCamera(cameraIndex);
    Camera* camera = node ? node->GetCamera() : nullptr;
    // A camera index without a node, or a node without a camera, ends the frame here, before the
    // viewport is touched.
    if (!camera) return;
    camera->Update(seconds);
    const Projection projection = ComputeProjection(*camera, size);
    if (projection.orthographic)
        viewport.set_ortho(m_box, -projection.halfWidth, projection.halfWidth, projection.halfHeight, -projection.halfHeight,
                           camera->GetNear(), camera->GetFar());
    else
        viewport.set_perspective(m_box, projection.fov, m_aspect, camera->GetNear(), camera->GetFar());
    // Read only after the viewport has set the projection, so the context holds what OpenGL really
    // uses.
    ReadMatrix(context, GL_PROJECTION_MATRIX, DudaRenderContext::PROJECTION);
    glMatrixMode(GL_MODELVIEW);
    m_renderer->SetCamera(camera);
    // glMultMatrixf expects column order, hence the transpose. The result is multiplied onto the
    // current modelview matrix, and the product is what is read back as VIEW.
    const Matrix4 view = camera->BuildViewMatrix().Transpose();
    glMultMatrixf(view.Data());
    const Vector3& eye = camera->GetLocation();
    context.eye[0] = eye.x, context.eye[1] = eye.y, context.eye[2] = eye.z, context.eye[3] = 1.0f;
    ReadMatrix(context, GL_MODELVIEW_MATRIX, DudaRenderContext::VIEW);
    // The player is the owner of the scene's terrain pages: they refine for this camera.
    TerrainPage::SimplifyPages(*root, *m_renderer);
    m_renderer->InitializeState();
    // EndScene is called only when BeginScene succeeded.
    if (m_renderer->BeginScene()) {
        m_renderer->DrawScene(*root);
        m_renderer->EndScene();
    }
    // The camera belongs to the scene, not to the effect, so the renderer does not keep it between
    // frames.
    m_renderer->SetCamera(nullptr);
}

}  // namespace Vesk
