/*
 * Stores one to four float components with their range and step. A read takes the key track when
 * one is in use and the constant otherwise, then clamps the result. Loading stores value and range
 * just as they were saved, in separate steps, and relies on that clamp at reading time.
 */
#include "kit/core/FloatTupleParamC.h"

#include "kit/core/ChunkWriterC.h"
#include "kit/core/KeyTrackC.h"
#include "kit/core/ParamChunkIo.h"

#include <algorithm>

using kit_detail::ChunkBody;
using kit_detail::write_floats;

namespace {
constexpr uint32_t kChunkRange = 0x20;
constexpr uint32_t kVersion = 1;
}  // namespace

void FloatTupleParamC::init(const float* value, const float* min, const float* max, float step)
{
    step_ = step;
    if (min && max)
        set_range(min, max);
    // The value comes last so that it is clamped against the new range; the clamp inside set_range
    // only touches the old value, which is overwritten here.
    set_components(value);
}

void FloatTupleParamC::set_range(const float* min, const float* max)
{
    std::copy_n(min, components_, min_);
    std::copy_n(max, components_, max_);
    clamp(value_);
}

void FloatTupleParamC::clamp(float* v) const
{
    for (int c = 0; c < components_; ++c)
        if (min_[c] != max_[c])
            v[c] = std::clamp(v[c], std::min(min_[c], max_[c]), std::max(min_[c], max_[c]));
}

void FloatTupleParamC::get_components(int tick, float* out) const
{
    if (uses_track()) {
        // evaluate is not told how many components are wanted, so it gets a buffer of the largest
        // size; out may have room for a single float.
        float v[TrackKeyC::MAX_COMPONENTS] = {};
        get_track()->evaluate(tick, v);
        std::copy_n(v, components_, out);
    } else {
        std::copy_n(value_, components_, out);
    }
    clamp(out);
}

void FloatTupleParamC::set_components(const float* v)
{
    std::copy_n(v, components_, value_);
    clamp(value_);
}

uint32_t FloatTupleParamC::write_value(ChunkWriterC* w) const
{
    return write_floats(w, value_, components_);
}

bool FloatTupleParamC::read_value(ChunkBody& body, ChunkReaderC*)
{
    float v[MAX_COMPONENTS];
    if (!body.floats(v, components_))
        return false;
    std::copy_n(v, components_, value_);
    return true;
}

uint32_t FloatTupleParamC::write_extra(ChunkWriterC* w) const
{
    uint32_t status = w->begin_chunk(kChunkRange, kVersion);
    status |= write_floats(w, min_, components_) | write_floats(w, max_, components_) | w->write_f32(step_);
    return status | w->end_chunk();
}

uint32_t FloatTupleParamC::read_extra(ChunkReaderC* reader, uint32_t id, uint32_t version)
{
    if (id != kChunkRange || version != kVersion)
        return IO_END;
    ChunkBody body(reader);
    float lo[MAX_COMPONENTS], hi[MAX_COMPONENTS], step = 0.0f;
    // Everything is read into locals first, so a chunk that ends early leaves the old range and
    // step in place.
    if (!body.floats(lo, components_) || !body.floats(hi, components_) || !body.f32(step))
        return IO_ERROR;
    std::copy_n(lo, components_, min_);
    std::copy_n(hi, components_, max_);
    step_ = step;
    return IO_OK;
}

void FloatTupleParamC::copy_value(const ParamC& other)
{
    const auto& o = static_cast<const FloatTupleParamC&>(other);
    // The lengths come from this object, so the other must be a tuple parameter with the same
    // component count.
    std::copy_n(o.value_, components_, value_);
    std::copy_n(o.min_, components_, min_);
    std::copy_n(o.max_, components_, max_);
    step_ = o.step_;
}
