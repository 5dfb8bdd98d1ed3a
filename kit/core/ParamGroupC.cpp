/*
 * Stores and copies a group's name and flags. Parent and group id are left alone by load and copy;
 * only the clone constructor takes them over. load parses into locals first, so a chunk that is
 * too short changes nothing in the group.
 */
#include "kit/core/ParamGroupC.h"

#include "kit/core/ChunkWriterC.h"
#include "kit/core/ParamChunkIo.h"

#include <algorithm>

ParamGroupC::ParamGroupC(ParamGroupC* original)
    : EditableC(original), name_(original->name_), parent_(original->parent_), group_id_(original->group_id_),
      flags_(original->flags_)
{
}

uint32_t ParamGroupC::save(ChunkWriterC* w)
{
    return w->write_str(name_.substr(0, NAME_LIMIT).c_str()) | w->write_u32(flags_);
}

uint32_t ParamGroupC::load(ChunkReaderC* reader)
{
    kit_detail::ChunkBody body(reader);
    std::string name;
    int32_t flags = 0;
    if (!body.string(name) || !body.i32(flags))
        return IO_ERROR;
    name.resize(std::min(name.size(), NAME_LIMIT));
    name_ = std::move(name);
    flags_ = uint32_t(flags);
    return IO_OK;
}

void ParamGroupC::copy(EditableC* other)
{
    if (auto* src = dynamic_cast<ParamGroupC*>(other)) {
        name_ = src->name_;
        flags_ = src->flags_;
    }
}
