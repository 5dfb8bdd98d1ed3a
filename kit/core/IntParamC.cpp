/*
 * Holds an integer constant with a range, a step and a list of value labels. Reading takes the
 * constant or, when a track is in use, its first component cut to an integer, and clamps either
 * one. The value is saved on its own, while range and labels go into two chunks that read_extra
 * accepts one per call, telling them apart by id.
 */
#include "kit/core/IntParamC.h"

#include "kit/core/ChunkWriterC.h"
#include "kit/core/KeyTrackC.h"
#include "kit/core/ParamChunkIo.h"

#include <algorithm>
#include <climits>

using kit_detail::ChunkBody;

namespace {
constexpr uint32_t kChunkRange = 0x20;
constexpr uint32_t kChunkLabels = 0x30;
constexpr uint32_t kVersion = 1;

// Truncation toward zero that stays defined for track values beyond the int range.
int truncate_to_int(float v)
{
    // Only NaN differs from itself; it has no integer value, so it becomes 0.
    if (!(v == v))
        return 0;
    // As a float this constant rounds up to 2147483648, so the test catches everything too large
    // for an int. The next smaller float, 2147483520, still converts.
    if (v >= 2147483647.0f)
        return INT_MAX;
    if (v <= -2147483648.0f)
        return INT_MIN;
    // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(v);
}
}  // namespace

IntParamC* IntParamC::create_new(ParamGroupC* parent, const char* name, int value, int id, int style,
                                 bool animatable, int min, int max, int step)
{
    auto* p = new IntParamC(parent, name, id, style, animatable);
    p->min_ = min;
    p->max_ = max;
    p->step_ = step;
    // clamp reads min_ and max_, so they have to be set before this.
    p->value_ = p->clamp(value);
    return p;
}

PluginObjectC* IntParamC::create()
{
    return create_new(nullptr, "", 0, 0, 1, false, 0, 0, 1);
}

int IntParamC::clamp(int v) const
{
    if (min_ == max_)
        return v;
    return std::clamp(v, std::min(min_, max_), std::max(min_, max_));
}

void IntParamC::get_val(int tick, int& value) const
{
    if (!uses_track()) {
        // Clamped again because read_value stores a loaded number without checking it against the
        // range.
        value = clamp(value_);
        return;
    }
    // The track may fill all components, though only the first is used.
    float v[TrackKeyC::MAX_COMPONENTS];
    get_track()->evaluate(tick, v);
    value = clamp(truncate_to_int(v[0]));
}

void IntParamC::set_val(int, int value)
{
    value_ = clamp(value);
}

void IntParamC::set_min_max(int min, int max)
{
    min_ = min;
    max_ = max;
    value_ = clamp(value_);
}

void IntParamC::add_label_text(int value, const char* text)
{
    // Copying the text first keeps it valid even if the pointer came from one of these labels,
    // whose string may be changed or moved below.
    const std::string t = text ? text : "";
    for (Label& l : labels_) {
        if (l.value == value) {
            l.text = t;
            return;
        }
    }
    labels_.push_back({value, t});
}

int IntParamC::get_label_value(int index) const
{
    return (index >= 0 && index < get_label_count()) ? labels_[index].value : 0;
}

const char* IntParamC::get_label_text(int index) const
{
    return (index >= 0 && index < get_label_count()) ? labels_[index].text.c_str() : "";
}

const char* IntParamC::find_label_text(int value) const
{
    for (const Label& l : labels_)
        if (l.value == value)
            return l.text.c_str();
    // Null sets a value without a label apart from one whose label is an empty text.
    return nullptr;
}

uint32_t IntParamC::write_value(ChunkWriterC* w) const
{
    return w->write_i32(value_);
}

bool IntParamC::read_value(ChunkBody& body, ChunkReaderC*)
{
    int32_t v = 0;
    if (!body.i32(v))
        return false;
    value_ = v;
    return true;
}

uint32_t IntParamC::write_extra(ChunkWriterC* w) const
{
    uint32_t status = w->begin_chunk(kChunkRange, kVersion);
    status |= w->write_i32(min_) | w->write_i32(max_) | w->write_i32(step_);
    status |= w->end_chunk();
    status |= w->begin_chunk(kChunkLabels, kVersion);
    status |= w->write_i32(get_label_count());
    for (const Label& l : labels_)
        status |= w->write_i32(l.value) | w->write_str(l.text.c_str());
    return status | w->end_chunk();
}

uint32_t IntParamC::read_extra(ChunkReaderC* reader, uint32_t id, uint32_t version)
{
    if (version != kVersion)
        return IO_END;
    ChunkBody body(reader);
    if (id == kChunkRange) {
        int32_t r[3];
        if (!body.i32(r[0]) || !body.i32(r[1]) || !body.i32(r[2]))
            return IO_ERROR;
        min_ = r[0];
        max_ = r[1];
        step_ = r[2];
        return IO_OK;
    }
    if (id == kChunkLabels) {
        int32_t count = 0;
        // The value takes 4 of the 6 bytes, so a count of 10 needs at least 60 bytes; checking
        // this first keeps a bad count from sizing the vector.
        if (!body.i32(count) || !body.fits(count, 6))  // value and an empty text at the least
            return IO_ERROR;
        // The labels are gathered in a separate list, so a failed read leaves the present ones
        // untouched.
        std::vector<Label> labels(static_cast<size_t>(count));
        for (Label& l : labels) {
            int32_t v = 0;
            if (!body.i32(v) || !body.string(l.text))
                return IO_ERROR;
            l.value = v;
        }
        clear_labels();
        // Going through add_label_text keeps one label per value: stored pairs 1 "A" and 1 "B" end
        // up as the single label 1 "B".
        for (const Label& l : labels)
            add_label_text(l.value, l.text.c_str());
        return IO_OK;
    }
    return IO_END;
}

void IntParamC::copy_value(const ParamC& other)
{
    const auto& o = static_cast<const IntParamC&>(other);
    value_ = o.value_;
    min_ = o.min_;
    max_ = o.max_;
    step_ = o.step_;
    labels_ = o.labels_;
}
