/*
 * Keeps a group's parameters as a list of pointers and carries them through copying, undo clones
 * and chunked documents. save writes the base part, then a chunk per parameter numbered from the
 * parameter's id. load turns the chunk number back into an id and lets the matching parameter read
 * its own data. It creates no parameters, so add_param must have filled the list first.
 */
#include "kit/core/ParamListGroupC.h"

#include "kit/core/ChunkLoop.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/ParamC.h"
#include "kit/core/ParamChunkIo.h"

namespace {
constexpr uint32_t kChunkBase = 0x1000;
// A parameter with id 5 is saved as chunk 0x2005, and load subtracts 0x2000 to get 5 back.
constexpr uint32_t kChunkParams = 0x2000;
constexpr uint32_t kVersion = 1;
}  // namespace

ParamListGroupC* ParamListGroupC::create_new(EffectPluginC* parent, const char* name, int32_t group_id)
{
    return new ParamListGroupC(parent, name, group_id);
}

ParamListGroupC::ParamListGroupC(EffectPluginC* parent, const char* name, int32_t group_id)
    : ParamGroupC(parent, group_id)
{
    set_name(name);
}

ParamListGroupC::~ParamListGroupC()
{
    // A clone's pointers belong to its original; releasing them here would delete the parameters
    // twice.
    if (get_original())
        return;
    for (ParamC* p : params_)
        p->release();
}

EditableC* ParamListGroupC::create_from(EditableC* source)
{
    auto* src = dynamic_cast<ParamListGroupC*>(source);
    return src ? new ParamListGroupC(src) : nullptr;
}

void ParamListGroupC::copy(EditableC* other)
{
    auto* src = dynamic_cast<ParamListGroupC*>(other);
    if (!src || src == this)
        return;
    ParamGroupC::copy(src);
    // Lists of 3 and 5 parameters copy the first three pairs; whatever lies beyond the shorter
    // list stays as it was.
    const size_t n = std::min(params_.size(), src->params_.size());
    for (size_t i = 0; i < n; ++i)
        params_[i]->copy(src->params_[i]);
}

void ParamListGroupC::restore(EditableC* other)
{
    if (auto* src = dynamic_cast<ParamListGroupC*>(other))
        params_ = src->params_;
}

ParamC* ParamListGroupC::get_param(int32_t index)
{
    return (index >= 0 && index < get_param_count()) ? params_[size_t(index)] : nullptr;
}

void ParamListGroupC::add_param(ParamC* param)
{
    if (!param)
        return;
    param->set_parent(this);
    params_.push_back(param);
}

ParamC* ParamListGroupC::find_param(int32_t id) const
{
    // The first match wins, so ids must be unique within the group for load to reach each
    // parameter.
    for (ParamC* p : params_)
        if (p->get_id() == id)
            return p;
    return nullptr;
}

uint32_t ParamListGroupC::save(ChunkWriterC* w)
{
    uint32_t status = w->begin_chunk(kChunkBase, kVersion);
    // Results are gathered rather than returned early, so an opened chunk is still closed after a
    // failure.
    status |= ParamGroupC::save(w);
    status |= w->end_chunk();
    for (ParamC* p : params_) {
        status |= w->begin_chunk(kChunkParams + uint32_t(p->get_id()), kVersion);
        status |= w->write_i32(p->get_type());
        status |= p->save(w);
        status |= w->end_chunk();
    }
    return status;
}

uint32_t ParamListGroupC::load(ChunkReaderC* reader)
{
    return read_chunks(reader, [&](uint32_t id, uint32_t version) -> uint32_t {
        if (version != kVersion)
            return IO_OK;
        if (id == kChunkBase)
            return ParamGroupC::load(reader);
        // Keeps the subtraction below from wrapping round to a huge unsigned number.
        if (id < kChunkParams)
            return IO_OK;
        ParamC* param = find_param(int32_t(id - kChunkParams));
        kit_detail::ChunkBody body(reader);
        int32_t type = 0;
        // The type precedes the parameter's data and has to be consumed before param->load
        // continues from there.
        if (!body.i32(type))
            return IO_ERROR;
        return (param && param->get_type() == type) ? param->load(reader) : IO_OK;
    });
}
