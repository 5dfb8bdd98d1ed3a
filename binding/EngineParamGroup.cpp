/*
 * Keeps a list of parameters and saves, loads, copies and restores them as one group. Listing and
 * ownership are separate: m_params holds whatever is listed, while m_loaded records the parameters
 * that load made, and the destructor releases only those. Saving writes one chunk for the base
 * part and one per parameter, with the parameter's id folded into the chunk id. Loading reverses
 * that, making each parameter from its stored type before the parameter reads its own data.
 */
#include "binding/EngineParamGroup.h"

#include "kit/core/ChunkLoop.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/ColorParamC.h"
#include "kit/core/FileParamC.h"
#include "kit/core/FloatParamC.h"
#include "kit/core/IntParamC.h"
#include "kit/core/ParamChunkIo.h"
#include "kit/core/TextParamC.h"
#include "kit/core/Vector2ParamC.h"
#include "kit/core/Vector3ParamC.h"

#include <algorithm>
#include <string>

namespace Vesk {

namespace {

constexpr std::uint32_t CHUNK_BASE = 0x1000;
// Parameter ids are added to this base, so id 5 is stored as chunk 0x2005. Ids must not be
// negative, or the chunk would fall below the range that load accepts.
constexpr std::uint32_t CHUNK_PARAMS = 0x2000;
constexpr std::uint32_t VERSION = 1;
constexpr std::size_t LOADED_NAME_LIMIT = 511;

// A parameter of the saved type with the defaults its data is then read over; null for a type
// outside 1 to 7.
ParamC* MakeParam(ParamGroupC* parent, std::int32_t type, const char* name, int id, int style)
{
    switch (type) {
    case ParamC::TYPE_INT: return IntParamC::create_new(parent, name, 0, id, style, true, 0, 0, 1);
    case ParamC::TYPE_FLOAT: return FloatParamC::create_new(parent, name, 0.0f, id, style, true, 0.0f, 0.0f, 0.01f);
    case ParamC::TYPE_VECTOR2: return Vector2ParamC::create_new(parent, name, {}, id, style, true, {}, {}, 0.1f);
    case ParamC::TYPE_VECTOR3: return Vector3ParamC::create_new(parent, name, {}, id, style, true, {}, {}, 0.1f);
    case ParamC::TYPE_COLOR: return ColorParamC::create_new(parent, name, RgbaC(0, 0, 0, 1), id, style, true);
    case ParamC::TYPE_TEXT: return TextParamC::create_new(parent, name, name, id, style);
    case ParamC::TYPE_FILE: return FileParamC::create_new(parent, name, id, style, false, 0, ClassKeyC());
    default: return nullptr;
    }
}

}  // namespace

EngineParamGroup::EngineParamGroup(EffectPluginC* parent, const char* name, std::int32_t groupId)
    : ParamGroupC(parent, groupId)
{
    set_name(name);
}

EngineParamGroup::~EngineParamGroup()
{
    // A group that has an original releases nothing, not even the entries in m_loaded.
    if (get_original()) return;
    for (ParamC* param : m_loaded) param->release();
}

EditableC* EngineParamGroup::create_from(EditableC* source)
{
    auto* group = dynamic_cast<EngineParamGroup*>(source);
    // Only the parent, name and group id carry over; the new group starts with an empty list.
    return group ? new EngineParamGroup(group->get_parent(), group->get_name(), group->get_group_id()) : nullptr;
}

void EngineParamGroup::copy(EditableC* other)
{
    auto* source = dynamic_cast<EngineParamGroup*>(other);
    if (!source || source == this) return;
    ParamGroupC::copy(source);
    // Entries pair up by position, not by id or name. With 3 parameters here and 5 in the source,
    // the first 3 are copied and the other 2 ignored.
    const std::size_t n = std::min(m_params.size(), source->m_params.size());
    for (std::size_t k = 0; k < n; ++k) m_params[k]->copy(source->m_params[k]);
}

void EngineParamGroup::restore(EditableC* other)
{
    auto* source = dynamic_cast<EngineParamGroup*>(other);
    if (!source || source == this) return;
    ParamGroupC::restore(source);
    const std::size_t n = std::min(m_params.size(), source->m_params.size());
    // This replaces the pointers themselves, where copy transfers values into the existing
    // parameters. Displaced entries are not released, and m_loaded stays as it was.
    std::copy_n(source->m_params.begin(), n, m_params.begin());
}

uint32_t EngineParamGroup::save(ChunkWriterC* w)
{
    uint32_t status = w->begin_chunk(CHUNK_BASE, VERSION);
    status |= ParamGroupC::save(w);
    status |= w->end_chunk();
    for (ParamC* param : m_params) {
        status |= w->begin_chunk(CHUNK_PARAMS + static_cast<std::uint32_t>(param->get_id()), VERSION);
        // Type, name and style precede the parameter's own data because load needs them to create
        // the object that reads the rest.
        status |= w->write_i32(param->get_type());
        status |= w->write_str(param->get_name());
        status |= w->write_i32(param->get_style());
        status |= param->save(w);
        status |= w->end_chunk();
    }
    return status;
}

uint32_t EngineParamGroup::load(ChunkReaderC* reader)
{
    return read_chunks(reader, [&](std::uint32_t id, std::uint32_t version) -> std::uint32_t {
        // A base chunk of another version is skipped without failing the load; parameter chunks
        // are not checked for version.
        if (id == CHUNK_BASE) return version == VERSION ? ParamGroupC::load(reader) : IO_OK;
        if (id < CHUNK_PARAMS) return IO_OK;
        kit_detail::ChunkBody body(reader);
        std::int32_t type = 0, style = 0;
        std::string name;
        // The reads stop at the first failure, before any parameter has been made, so there is
        // nothing to undo.
        if (!body.i32(type) || !body.string(name) || !body.i32(style)) return IO_ERROR;
        if (name.size() > LOADED_NAME_LIMIT) name.resize(LOADED_NAME_LIMIT);
        // Subtracting the base recovers the id: chunk 0x2005 gives parameter id 5.
        ParamC* param = MakeParam(this, type, name.c_str(), static_cast<int>(id - CHUNK_PARAMS), style);
        if (!param) return IO_OK;
        // Recorded before its data is read, so the destructor still releases the parameter if that
        // read fails.
        m_loaded.push_back(param);
        add_param(param);
        return param->load(reader);
    });
}

ParamC* EngineParamGroup::get_param(int32_t index)
{
    return index < 0 || index >= get_param_count() ? nullptr : m_params[static_cast<std::size_t>(index)];
}

void EngineParamGroup::add_param(ParamC* param)
{
    if (param) m_params.push_back(param);
}

void EngineParamGroup::remove_param(int32_t index)
{
    // An entry that load made stays in m_loaded, so unlisting it does not stop the destructor from
    // releasing it.
    if (index >= 0 && index < get_param_count()) m_params.erase(m_params.begin() + index);
}

}  // namespace Vesk
