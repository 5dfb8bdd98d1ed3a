/*
 * Manages what parameters have in common: flags, the optional key track and their storage. save
 * writes the value chunk, the kind's own chunks and then the track, while load picks chunks by id
 * and passes the others to read_extra. Derived classes supply the value itself through
 * write_value, read_value and copy_value. load and copy both replace the track through set_track,
 * which handles the release of the old one.
 */
#include "kit/core/ParamC.h"

#include "kit/core/ChunkLoop.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/KeyTrackC.h"
#include "kit/core/ParamChunkIo.h"

using kit_detail::ChunkBody;

namespace {
// Chunks inside a parameter's data, all version 1.
constexpr uint32_t kChunkValue = 0x10;
constexpr uint32_t kChunkTrack = 0x40;
constexpr uint32_t kVersion = 1;
}  // namespace

ParamC::ParamC(ParamGroupC* parent, const char* name, int id, int style, bool animatable)
    : id_(id), parent_(parent), name_(name ? name : ""), style_(style),
      flags_(FLAG_DEFAULT | (animatable ? FLAG_ANIMATABLE : 0))
{
}

// The value is not copied here: a virtual call from this constructor would not reach the derived
// class, so clone_of calls copy_value afterwards.
ParamC::ParamC(ParamC* original)
    : EditableC(original), id_(original->id_), parent_(original->parent_), name_(original->name_),
      style_(original->style_), flags_(original->flags_), track_(original->track_)
{
}

ParamC::~ParamC()
{
    // A clone copied the pointer without taking a reference, so releasing it here would take the
    // track from the original.
    if (track_ && !get_original())
        track_->release();
}

void ParamC::set_track(KeyTrackC* track)
{
    // Setting the same track again must not release it, or track_ would be left pointing at a
    // released object.
    if (track_ && track_ != track && !get_original())
        track_->release();
    track_ = track;
}

bool ParamC::uses_track() const
{
    return (flags_ & FLAG_ANIMATED) && track_ && track_->get_key_count() > 0;
}

uint32_t ParamC::save(ChunkWriterC* w)
{
    uint32_t status = w->begin_chunk(kChunkValue, kVersion);
    status |= w->write_i32(flags_);
    status |= write_value(w);
    status |= w->end_chunk();
    status |= write_extra(w);
    if (track_) {
        status |= w->begin_chunk(kChunkTrack, kVersion);
        status |= track_->write(w);
        status |= w->end_chunk();
    }
    return status;
}

uint32_t ParamC::load(ChunkReaderC* reader)
{
    bool had_track = false;
    const uint32_t status = read_chunks(reader, [&](uint32_t id, uint32_t version) -> uint32_t {
        if (id == kChunkValue && version == kVersion) {
            ChunkBody body(reader);
            int32_t flags = 0;
            // Flags are applied only once the value has parsed too, so a bad chunk changes
            // neither.
            if (!body.i32(flags) || !read_value(body, reader))
                return IO_ERROR;
            flags_ = flags;
            return IO_OK;
        }
        if (id == kChunkTrack && version == kVersion) {
            ChunkBody body(reader);
            KeyTrackC* track = KeyTrackC::read(body);
            if (!track)
                return IO_ERROR;
            set_track(track);
            had_track = true;
            return IO_OK;
        }
        const uint32_t extra = read_extra(reader, id, version);
        return extra == IO_END ? IO_OK : extra;  // a chunk nobody knows is skipped
    });
    // Running out of chunks counts as success. A real error returns before the track is cleared,
    // and chunks already applied stay applied.
    if (status != IO_OK && status != IO_END && status != IO_NO_DATA)
        return status;
    // The save writes a track chunk whenever there is a track: without one, there is none.
    if (!had_track)
        set_track(nullptr);
    return IO_OK;
}

void ParamC::copy(EditableC* other)
{
    auto* src = dynamic_cast<ParamC*>(other);
    if (!src || src == this || src->get_type() != get_type())
        return;
    flags_ = src->flags_;
    // Cloned because each parameter releases its own track.
    set_track(src->track_ ? src->track_->clone() : nullptr);
    copy_value(*src);
}
