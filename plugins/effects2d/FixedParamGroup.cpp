/*
 * Keeps a fixed set of parameters as a list of fields, each pairing a parameter with its chunk
 * number, and runs copying, undo, saving and loading over that list. Copying pairs fields by
 * position, while loading pairs them by chunk number. Derived groups read their values through
 * ReadInt and ReadFloat.
 */
#include "plugins/effects2d/FixedParamGroup.h"

#include "kit/core/ChunkLoop.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/FloatParamC.h"
#include "kit/core/IntParamC.h"
#include "kit/core/ParamC.h"

FixedParamGroup::FixedParamGroup(EffectPluginC* parent, int32_t group_id, int32_t count)
    : ParamGroupC(parent, group_id), m_count(count)
{
}

FixedParamGroup::FixedParamGroup(FixedParamGroup* original, int32_t count) : ParamGroupC(original), m_count(count)
{
}

FixedParamGroup::~FixedParamGroup()
{
    // A clone shares the parameters it took in restore, so only the original releases them.
    if (get_original())
        return;
    for (const Field& f : m_fields)
        f.param->release();
}

void FixedParamGroup::copy(EditableC* other)
{
    auto* src = dynamic_cast<FixedParamGroup*>(other);
    if (!src || src == this)
        return;
    ParamGroupC::copy(src);
    for (size_t i = 0; i < m_fields.size() && i < src->m_fields.size(); ++i)
        m_fields[i].param->copy(src->m_fields[i].param);
}

void FixedParamGroup::restore(EditableC* other)
{
    if (auto* src = dynamic_cast<FixedParamGroup*>(other)) {
        // List and id lookup are replaced together so that both refer to the same parameters; no
        // parameter value is copied.
        m_fields = src->m_fields;
        m_by_id = src->m_by_id;
    }
}

ParamC* FixedParamGroup::get_param(int32_t id)
{
    return param<ParamC>(id);
}

uint32_t FixedParamGroup::save(ChunkWriterC* w)
{
    // Results are combined with OR, so a failure does not stop the later chunks and is not hidden
    // by their success.
    uint32_t status = w->begin_chunk(CHUNK_BASE, VERSION);
    status |= ParamGroupC::save(w);
    status |= w->end_chunk();
    for (const Field& f : m_fields) {
        status |= w->begin_chunk(f.chunk, VERSION);
        status |= f.param->save(w);
        status |= w->end_chunk();
    }
    return status;
}

uint32_t FixedParamGroup::load(ChunkReaderC* reader)
{
    return read_chunks(reader, [&](uint32_t id, uint32_t version) -> uint32_t {
        if (version != VERSION)
            return IO_OK;
        if (id == CHUNK_BASE)
            return ParamGroupC::load(reader);
        // Chunks may come in a different order from the fields, and one that matches no field is
        // skipped as IO_OK.
        for (const Field& f : m_fields)
            if (f.chunk == id)
                return f.param->load(reader);
        return IO_OK;
    });
}

int32_t FixedParamGroup::ReadInt(int32_t id, int32_t time) const
{
    int v = 0;
    // The id must belong to an integer parameter that exists, because the pointer is used without
    // a test.
    param<IntParamC>(id)->get_val(time, v);
    return v;
}

float FixedParamGroup::ReadFloat(int32_t id, int32_t time) const
{
    float v = 0;
    param<FloatParamC>(id)->get_val(time, v);
    return v;
}
