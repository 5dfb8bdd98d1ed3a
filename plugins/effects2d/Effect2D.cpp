/*
 * Handles the shared life of an effect's parameter groups: building the common ones, copying,
 * undo, saving and loading, plus lookups of the picture file and the drawing device. Groups are
 * matched by index throughout, so the order in which a derived effect adds them decides both their
 * saved chunk and the casts made here. Copying transfers values between groups, while restoring
 * exchanges only the pointers to them.
 */
#include "plugins/effects2d/Effect2D.h"

#include "kit/core/ChunkLoop.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/ColorParamC.h"
#include "kit/core/DeviceSetC.h"
#include "kit/core/FileHandleC.h"
#include "kit/core/FileParamC.h"
#include "kit/core/FloatParamC.h"
#include "kit/core/ImportableC.h"
#include "kit/core/IntParamC.h"
#include "kit/core/Vector2ParamC.h"
#include "kit/gl/GraphicsDeviceC.h"
#include "plugins/effects2d/ListParamGroup.h"

Effect2D::Effect2D(Effect2D* original) : EffectPluginC(original), m_groups(original->m_groups.size(), nullptr)
{
}

Effect2D::~Effect2D()
{
    // A clone gets its group pointers from restore and does not own them; releasing them here
    // would take them from the effect that does.
    if (get_original())
        return;
    for (ParamGroupC* group : m_groups)
        if (group)
            group->release();
}

void Effect2D::copy(EditableC* other)
{
    auto* src = dynamic_cast<Effect2D*>(other);
    if (!src || src == this)
        return;
    EffectPluginC::copy(src);
    // Values go into this effect's own groups, which stay in place. Surplus groups on either side
    // and null slots are passed over.
    for (size_t g = 0; g < m_groups.size() && g < src->m_groups.size(); ++g)
        if (m_groups[g] && src->m_groups[g])
            m_groups[g]->copy(src->m_groups[g]);
}

void Effect2D::restore(EditableC* other)
{
    auto* src = dynamic_cast<Effect2D*>(other);
    if (!src)
        return;
    EffectPluginC::restore(src);
    // Only pointers are taken over, with no release or change of ownership, so both objects then
    // refer to the same groups.
    m_groups = src->m_groups;
}

// The result is the last group's save; the writer keeps the first failure of any part for its
// close().
uint32_t Effect2D::save(ChunkWriterC* w)
{
    w->begin_chunk(CHUNK_BASE, VERSION);
    EffectPluginC::save(w);
    w->end_chunk();
    uint32_t status = IO_OK;
    for (size_t g = 0; g < m_groups.size(); ++g) {
        // Group 2 goes to chunk 0x4000. A null group still writes an empty chunk, and the numbers
        // of the groups after it stay the same.
        w->begin_chunk(CHUNK_GROUPS + 0x1000 * uint32_t(g), VERSION);
        status = m_groups[g] ? m_groups[g]->save(w) : IO_OK;
        w->end_chunk();
    }
    return status;
}

uint32_t Effect2D::load(ChunkReaderC* reader)
{
    return read_chunks(reader, [&](uint32_t id, uint32_t version) -> uint32_t {
        // Chunks of another version or an unknown id report IO_OK, so they do not make the load
        // fail.
        if (version != VERSION)
            return IO_OK;
        if (id == CHUNK_BASE)
            return EffectPluginC::load(reader);
        // The lower bound keeps the subtraction below from wrapping, and the mask accepts only
        // whole multiples of 0x1000: 0x4000 is group 2, 0x4001 is ignored.
        if (id < CHUNK_GROUPS || (id & 0xFFF) != 0)
            return IO_OK;
        const size_t g = (id - CHUNK_GROUPS) >> 12;
        return g < m_groups.size() && m_groups[g] ? m_groups[g]->load(reader) : IO_OK;
    });
}

ParamGroupC* Effect2D::get_group(int32_t i)
{
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    return i >= 0 && size_t(i) < m_groups.size() ? m_groups[size_t(i)] : nullptr;
}

ParamListGroupC* Effect2D::transform_group() const
{
    // The cast is unchecked and relies on the Transform group having been added first.
    return m_groups.size() > TRANSFORM ? static_cast<ParamListGroupC*>(m_groups[TRANSFORM]) : nullptr;
}

ListParamGroup* Effect2D::attributes_group() const
{
    return m_groups.size() > ATTRIBUTES ? static_cast<ListParamGroup*>(m_groups[ATTRIBUTES]) : nullptr;
}

void Effect2D::set_default_file(int32_t time, FileHandleC* file)
{
    ListParamGroup* attributes = attributes_group();
    auto* source = attributes ? dynamic_cast<FileParamC*>(attributes->find_param(SOURCE)) : nullptr;
    if (!source)
        return;
    if (UndoC* undo = get_undo()) {
        // The parameter records under the effect's undo object just for this change; the one it
        // had before is put back afterwards.
        UndoC* previous = source->begin_editing(undo);
        source->set_file(time, file);
        source->set_undo(previous);
    } else {
        source->set_file(time, file);
    }
}

ParamC* Effect2D::get_default_param(int32_t kind)
{
    // Kinds and ids are ordered differently: kind 4 is Pivot, whose id is 1. Entry 0 only fills
    // the place of the unused kind 0.
    static constexpr int32_t kByKind[] = {-1, POSITION, ROTATION, SCALE, PIVOT};
    ParamListGroupC* transform = transform_group();
    if (!transform || kind < 1 || kind > 4)
        return nullptr;
    return transform->find_param(kByKind[kind]);
}

ParamListGroupC* Effect2D::MakeTransformGroup(float rotation, bool corner_shifts)
{
    ParamListGroupC* g = ParamListGroupC::create_new(this, "Transform", 0);
    const Vec2C zero;
    g->add_param(Vector2ParamC::create_new(g, "Position", zero, POSITION, 0x81, true, zero, zero, 0.1f));
    g->add_param(Vector2ParamC::create_new(g, "Pivot", zero, PIVOT, 0x301, true, zero, zero, 0.1f));
    g->add_param(FloatParamC::create_new(g, "Rotation", rotation, ROTATION, 0x41, true, 0.0f, 0.0f, 1.0f));
    g->add_param(Vector2ParamC::create_new(g, "Scale", Vec2C(1, 1), SCALE, 0x21, true, zero, zero, 0.01f));
    if (corner_shifts) {
        const char* const names[] = {"UL Shift", "UR Shift", "BR Shift", "BL Shift"};
        // The names must follow the id order from UL_SHIFT on: k = 2 makes "BR Shift" with id 6.
        for (int32_t k = 0; k < 4; ++k)
            g->add_param(Vector2ParamC::create_new(g, names[k], zero, UL_SHIFT + k, 0x1, true, zero, zero, 1.0f));
    }
    return g;
}

ListParamGroup* Effect2D::MakeAttributesGroup(const char* whole_label, const char* source_name,
                                              const char* maps_name, bool maps_animatable)
{
    ListParamGroup* g = ListParamGroup::Create(this, "Attributes", 1, whole_label);
    g->add_param(ColorParamC::create_new(g, "Fill Color", RgbaC(1, 1, 1, 1), FILL_COLOR, 0x10, true));
    g->add_param(FileParamC::create_new(g, source_name, SOURCE, 0x8, true, CLASS_KIND_IMAGE_IMPORTABLE, ClassKeyC()));
    // Without a maps name neither the map list nor "Selection" exists, so a lookup of either must
    // allow for that.
    if (maps_name) {
        g->add_param(FileParamC::create_new(g, maps_name, ListParamGroup::MAPS, 0x8, maps_animatable,
                                            CLASS_KIND_MAP_LIST_IMPORTABLE, ClassKeyC()));
        IntParamC* selection =
            IntParamC::create_new(g, "Selection", -1, ListParamGroup::SELECTION, 0x2, true, -1, -1, 1);
        selection->add_label_text(-1, "whole image");
        g->add_param(selection);
    }
    return g;
}

bool Effect2D::FindDevice(DeviceSetC* devices, GraphicsDeviceC*& device, ViewportC*& viewport)
{
    DeviceDriverC* driver = devices ? devices->find_by_id(OPENGL_DEVICE_CLASS_ID) : nullptr;
    viewport = driver ? static_cast<ViewportC*>(driver->query_interface(CLASS_KIND_VIEWPORT)) : nullptr;
    // Both outputs are assigned before the result is known, so on false one of them may still be
    // set. A null driver simply casts to null.
    device = dynamic_cast<GraphicsDeviceC*>(driver);
    return device && viewport;
}

FileAtTime ReadFile(const FileParamC* param, int32_t time)
{
    FileAtTime file;
    int file_time = 0;
    // A null parameter leaves the handle null, which in turn gives a null importable and time 0.
    if (param)
        param->get_file(time, file.handle, file_time);
    file.importable = file.handle ? file.handle->get_importable() : nullptr;
    file.file_time = file_time;
    return file;
}

bool HitQuad(const Vec2C q[4], const Vec2C& p)
{
    bool inside = false;
    for (int i = 0; i < 4; ++i) {
        const Vec2C& a = q[i];
        const Vec2C& b = q[(i + 3) % 4];
        // A horizontal edge fails the y test, so the division never has a zero divisor. For the
        // square (0,0), (1,0), (1,1), (0,1) and p (0.5, 0.5) only the edge at x = 1 lies to the
        // right, and one crossing means inside. At y = 1 no edge counts, so that side is outside
        // while y = 0 is inside.
        if (((a.y <= p.y && p.y < b.y) || (b.y <= p.y && p.y < a.y)) &&
            p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}
