/*
 * Holds the player's parameters and their saving, copying and undo. FixedParamGroup treats its
 * parameters as a plain array with a parallel array of chunk ids, and the two groups fill that
 * array in the order their accessors index it. A change of "Scene" goes from the attributes group
 * to the effect, which resolves the scene, and comes back as labels and a range for "Camera".
 */
#include "binding/VeskPlayerGroups.h"

#include "binding/VeskPlayerEffect.h"
#include "binding/VeskSceneImporter.h"
#include "kit/core/ChunkLoop.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"

namespace Vesk {

namespace {
constexpr uint32_t CHUNK_BASE = 0x1000;
constexpr uint32_t VERSION = 1;
}  // namespace

// Copies values between parameters at the same index; both groups keep their own parameter
// objects.
template <std::size_t N>
void FixedParamGroup<N>::copy(EditableC* other)
{
    auto* source = dynamic_cast<FixedParamGroup*>(other);
    if (!source || source == this) return;
    ParamGroupC::copy(source);
    for (std::size_t k = 0; k < N; ++k)
        if (m_params[k] && source->m_params[k]) m_params[k]->copy(source->m_params[k]);
}

// Shares the parameter pointers instead of copying values; the destructor therefore releases them
// only in an original.
template <std::size_t N>
void FixedParamGroup<N>::restore(EditableC* other)
{
    if (auto* source = dynamic_cast<FixedParamGroup*>(other); source && source != this) m_params = source->m_params;
}

template <std::size_t N>
uint32_t FixedParamGroup<N>::save(ChunkWriterC* w)
{
    uint32_t status = w->begin_chunk(CHUNK_BASE, VERSION);
    status |= ParamGroupC::save(w);
    status |= w->end_chunk();
    // Expects every parameter slot to be filled; slot k goes into the chunk m_chunks[k], the
    // pairing load uses to find it again.
    for (std::size_t k = 0; k < N; ++k) {
        status |= w->begin_chunk(m_chunks[k], VERSION);
        status |= m_params[k]->save(w);
        status |= w->end_chunk();
    }
    return status;
}

template <std::size_t N>
uint32_t FixedParamGroup<N>::load(ChunkReaderC* reader)
{
    return read_chunks(reader, [&](uint32_t id, uint32_t version) -> uint32_t {
        if (version != VERSION) return IO_OK;
        if (id == CHUNK_BASE) return ParamGroupC::load(reader);
        for (std::size_t k = 0; k < N; ++k)
            if (id == m_chunks[k] && m_params[k]) return m_params[k]->load(reader);
        return IO_OK;
    });
}

// The member bodies above are visible only in this .cpp, so a group of another size needs its own
// line here.
template class FixedParamGroup<2>;
template class FixedParamGroup<3>;

// Position is saved in chunk 0x2000 and Scale in 0x3000. These lie inside the group's own chunk,
// so they do not clash with the effect's equal ids.
VeskTransformGroup::VeskTransformGroup(EffectPluginC* parent) : FixedParamGroup(parent, "Transform", {0x2000, 0x3000})
{
    m_params[0] = Vector2ParamC::create_new(this, "Position", {0, 0}, 0, 0x81, true, {}, {}, 0.1f);
    m_params[1] = Vector2ParamC::create_new(this, "Scale", {1, 1}, 1, 0x21, true, {}, {}, 0.01f);
}

EditableC* VeskTransformGroup::create_from(EditableC* source)
{
    auto* group = dynamic_cast<VeskTransformGroup*>(source);
    return group ? new VeskTransformGroup(group) : nullptr;
}

// Size, Camera and Scene go to chunks 0x2000, 0x4000 and 0x7000; PARAM_SCENE must stay the index
// of Scene.
VeskAttributesGroup::VeskAttributesGroup(VeskPlayerEffect* parent)
    : FixedParamGroup(parent, "Attributes", {0x2000, 0x4000, 0x7000}), m_effect(parent)
{
    m_params[0] = Vector2ParamC::create_new(this, "Size", {320, 200}, 0, 1, true, {}, {}, 1.0f);
    m_params[1] = IntParamC::create_new(this, "Camera", 0, 1, 2, true, 0, 0x10000, 1);
    m_params[2] = FileParamC::create_new(this, "Scene", PARAM_SCENE, 8, false, CLASS_KIND_IMPORTABLE,
                                         VeskSceneImporter::CLASS_ID);
}

EditableC* VeskAttributesGroup::create_from(EditableC* source)
{
    auto* group = dynamic_cast<VeskAttributesGroup*>(source);
    return group ? new VeskAttributesGroup(group) : nullptr;
}

int32_t VeskAttributesGroup::notify_change(int32_t paramId, int32_t time)
{
    if (paramId == PARAM_SCENE && m_effect) {
        VeskSceneImporter* scene = m_effect->ResolveScene(time);
        if (scene) {
            // The camera parameter borrows the undo of "Scene", so the relabelling is recorded
            // with the scene change that caused it, then gets its own undo back.
            UndoC* previous = Camera().begin_editing(Scene().get_undo());
            Camera().clear_labels();
            // The label number is the camera index itself: a null camera leaves its number
            // unlabelled, and a nameless one gets an empty label.
            for (int32_t i = 0; i < scene->GetCameraCount(); ++i)
                if (CameraNode* node = scene->GetCamera(i)) Camera().add_label_text(i, node->GetName() ? node->GetName() : "");
            Camera().set_min_max(0, scene->GetCameraCount());
            Camera().set_undo(previous);
        }
    }
    ParamGroupC::notify_change(paramId, time);
    return paramId == PARAM_SCENE ? 1 : 0;
}

}  // namespace Vesk
