/*
 * Keeps keys in tick order, derives spline tangents for them and interpolates between them.
 * prepare fills in the tangents that evaluate reads on smooth segments, so run it after a change
 * to keys, values or shape settings; evaluate computes none itself. Both find a key's neighbours
 * by position and so depend on ascending time, which add_key keeps and sort_keys restores after a
 * key was moved. Tangents and their explicit bits are part of the stored key record, which is why
 * read does not call prepare.
 */
#include "kit/core/KeyTrackC.h"

#include "kit/core/ChunkWriterC.h"
#include "kit/core/ParamChunkIo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

void TrackKeyC::set_value(const float* v)
{
    std::copy_n(v, components_, value_);
}

void TrackKeyC::set_in_tan(const float* v)
{
    std::copy_n(v, components_, in_tan_);
    explicit_in_ = true;
}

void TrackKeyC::set_out_tan(const float* v)
{
    std::copy_n(v, components_, out_tan_);
    explicit_out_ = true;
}

float kit_ease(float u, float a, float b)
{
    // The exact ends return early; u = 1 with b = 0 would otherwise reach the last line and divide
    // by zero.
    if (u == 0.0f || u == 1.0f)
        return u;
    const float s = a + b;
    if (s == 0.0f)
        return u;
    // The two ranges may not overlap, so they are scaled to fill the segment together: a = b = 1
    // becomes 0.5 each.
    if (s > 1.0f) {
        a /= s;
        b /= s;
    }
    const float k = 1.0f / (2.0f - a - b);
    if (u < a)
        return (k / a) * u * u;
    if (u < 1.0f - b)
        return k * (2.0f * u - a);
    const float r = 1.0f - u;
    return 1.0f - (k / b) * r * r;
}

// The largest count has to stay within TrackKeyC::MAX_COMPONENTS, since keys hold fixed arrays and
// copy this many floats.
int KeyTrackC::component_count(int type)
{
    switch (type) {
    case TYPE_INT:
    case TYPE_FLOAT: return 1;
    case TYPE_VECTOR2: return 2;
    case TYPE_VECTOR3: return 3;
    case TYPE_COLOR: return 4;
    default: return 0;
    }
}

KeyTrackC* KeyTrackC::create_new(int type)
{
    const int n = component_count(type);
    return n ? new KeyTrackC(type, n) : nullptr;
}

KeyTrackC::~KeyTrackC() = default;

KeyTrackC* KeyTrackC::clone() const
{
    auto* copy = new KeyTrackC(type_, components_);
    copy->before_ = before_;
    copy->after_ = after_;
    copy->keys_.reserve(keys_.size());
    for (const auto& key : keys_)
        copy->keys_.push_back(std::unique_ptr<TrackKeyC>(new TrackKeyC(*key)));
    return copy;
}

TrackKeyC* KeyTrackC::add_key(int tick)
{
    // The search needs keys already in order, so after set_time call sort_keys before adding more.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), tick,
                               [](int t, const std::unique_ptr<TrackKeyC>& k) { return t < k->time_; });
    return keys_.insert(at, std::unique_ptr<TrackKeyC>(new TrackKeyC(components_, tick)))->get();
}

TrackKeyC* KeyTrackC::get_key(int index) const
{
    return (index >= 0 && index < get_key_count()) ? keys_[index].get() : nullptr;
}

bool KeyTrackC::del_key(int index)
{
    if (index < 0 || index >= get_key_count())
        return false;
    keys_.erase(keys_.begin() + index);
    return true;
}

void KeyTrackC::sort_keys()
{
    // Stable, so keys sharing a tick keep their relative order, as add_key arranges it.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const auto& a, const auto& b) { return a->time_ < b->time_; });
}

void KeyTrackC::prepare()
{
    for (int i = 0; i < get_key_count(); ++i)
        compute_tangents(i);
}

// Kochanek-Bartels tangents in value units per segment, with the same factors as the engine's
// quaternion track. A closed end takes its neighbour across the seam: the second-to-last key
// before the first key, the second key after the last.
void KeyTrackC::compute_tangents(int i)
{
    TrackKeyC& cur = *keys_[i];
    if (cur.explicit_in_ && cur.explicit_out_)
        return;
    const int n = get_key_count();
    // With two keys the second-to-last key would be the first key itself, so a closed end needs at
    // least three.
    const bool closed_before = before_ == MODE_LOOP && n >= 3;
    const bool closed_after = after_ == MODE_LOOP && n >= 3;

    const TrackKeyC* prev = nullptr;
    const TrackKeyC* next = nullptr;
    double dp = 0.0, dn = 0.0;  // lengths of the segments that end and start at cur
    if (i > 0) {
        prev = keys_[i - 1].get();
        dp = double(cur.time_) - prev->time_;
    } else if (closed_before) {
        prev = keys_[n - 2].get();
        // The first and last key count as one point of the loop, so the length is that of the last
        // segment. The value difference below still starts from cur, which fits when both end keys
        // hold the same value.
        dp = double(keys_[n - 1]->time_) - prev->time_;
    }
    if (i < n - 1) {
        next = keys_[i + 1].get();
        dn = double(next->time_) - cur.time_;
    } else if (closed_after) {
        next = keys_[1].get();
        dn = double(next->time_) - keys_[0]->time_;
    }

    // Corrects for uneven key spacing so that speed over time matches on both sides. With dp = 10
    // and dn = 30, fp is 0.5 and fn is 1.5. Continuity fades the correction out: at 1 or -1 both
    // factors are back to 1.
    float fp = 1.0f, fn = 1.0f;
    if (prev && next && dp + dn > 0.0) {
        fp = float(2.0 * dp / (dp + dn));
        fn = float(2.0 * dn / (dp + dn));
        const float c = std::fabs(cur.cont_);
        fp = fp + c - c * fp;
        fn = fn + c - c * fn;
    }
    // With tension, continuity and bias at 0 and even spacing, all four weights are 0.5 and each
    // tangent is the mean of the two value differences. Tension 1 makes tm zero and flattens both
    // tangents.
    const float tm = 0.5f * (1.0f - cur.tens_);
    const float cm = 1.0f - cur.cont_, cp = 2.0f - cm;
    const float bm = 1.0f - cur.bias_, bp = 2.0f - bm;
    const float ksm = tm * cm * bp * fp, ksp = tm * cp * bm * fp;
    const float kdm = tm * cp * bp * fn, kdp = tm * cm * bm * fn;

    for (int c = 0; c < components_; ++c) {
        float gp = prev ? cur.value_[c] - prev->value_[c] : 0.0f;
        float gn = next ? next->value_[c] - cur.value_[c] : 0.0f;
        // An open end uses its one segment's difference for both sides; a lone key has none and
        // gets zero tangents.
        if (!prev)
            gp = gn;
        if (!next)
            gn = gp;
        if (!cur.explicit_in_)
            cur.in_tan_[c] = ksm * gp + ksp * gn;
        if (!cur.explicit_out_)
            cur.out_tan_[c] = kdm * gp + kdp * gn;
    }
}

void KeyTrackC::evaluate(int tick, float* out) const
{
    std::fill_n(out, components_, 0.0f);
    if (keys_.empty())
        return;
    const TrackKeyC& front = *keys_.front();
    const TrackKeyC& back = *keys_.back();
    auto take = [&](const TrackKeyC& k) { std::copy_n(k.value_, components_, out); };
    if (keys_.size() == 1)
        return take(front);

    // 64-bit so that wrapping far outside the span cannot overflow.
    const int64_t first = front.time_, last = back.time_, span = last - first;
    int64_t t = tick;
    // Any mode other than these two holds the end key, including unknown values taken from a file.
    const auto repeats = [](int mode) { return mode == MODE_REPEAT || mode == MODE_LOOP; };
    if (t < first) {
        // A zero span, with all keys on one tick, has nothing to repeat and would make the
        // remainder below divide by zero.
        if (!repeats(before_) || span <= 0)
            return take(front);
        // The remainder is zero or negative here, so it counts back from the last key: with keys
        // from 10 to 30, tick 5 gives 30 - 5 = 25.
        t = last + (t - first) % span;  // lands in (first, last]
    } else if (t >= last) {
        if (!repeats(after_) || span <= 0)
            return take(back);
        t = first + (t - first) % span;  // lands in [first, last)
    }
    // Only a wrap from before the first key can land exactly on last. It must stop here, because
    // the search below would find no later key.
    if (t >= last)
        return take(back);

    // Since first <= t < last, there is a key on both sides. Among keys of one tick, a is the last
    // of them, and b is strictly later than t, so the division below never sees zero.
    const auto after = std::upper_bound(keys_.begin(), keys_.end(), t,
                                        [](int64_t v, const auto& k) { return v < k->time_; });
    const TrackKeyC& a = **(after - 1);
    const TrackKeyC& b = **after;
    // The earlier key's flags decide the whole segment, and hold wins over smooth when both are
    // set.
    if (a.flags_ & TrackKeyC::FLAG_HOLD)
        return take(a);

    float u = float(t - a.time_) / float(int64_t(b.time_) - a.time_);
    if (a.flags_ & TrackKeyC::FLAG_SMOOTH) {
        u = kit_ease(u, a.ease_out_, b.ease_in_);
        // Cubic Hermite weights: u = 0 gives a's value and u = 1 gives b's. Tangents are already
        // in units per segment, so no duration enters.
        const float u2 = u * u, u3 = u2 * u;
        const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f, h10 = u3 - 2.0f * u2 + u;
        const float h01 = 3.0f * u2 - 2.0f * u3, h11 = u3 - u2;
        for (int c = 0; c < components_; ++c)
            out[c] = h00 * a.value_[c] + h10 * a.out_tan_[c] + h01 * b.value_[c] + h11 * b.in_tan_[c];
        return;
    }
    // Linear segments ignore the ease settings.
    for (int c = 0; c < components_; ++c)
        out[c] = a.value_[c] + (b.value_[c] - a.value_[c]) * u;
}

namespace {
// Bits of the stored tangent word, shared by write and read; changing one changes how saved tracks
// load.
constexpr int kExplicitIn = 1, kExplicitOut = 2;
// time, flags, tangent bits, five shape floats, then value, in and out tangent
size_t key_record_size(int components) { return 4 * (8 + 3 * size_t(components)); }
}  // namespace

uint32_t KeyTrackC::write(ChunkWriterC* w) const
{
    using kit_detail::write_floats;
    uint32_t status = w->write_i32(type_) | w->write_i32(before_) | w->write_i32(after_);
    status |= w->write_i32(get_key_count());
    for (const auto& k : keys_) {
        status |= w->write_i32(k->time_) | w->write_i32(k->flags_);
        status |= w->write_i32((k->explicit_in_ ? kExplicitIn : 0) | (k->explicit_out_ ? kExplicitOut : 0));
        const float shape[5] = {k->ease_in_, k->ease_out_, k->tens_, k->cont_, k->bias_};
        status |= write_floats(w, shape, 5);
        status |= write_floats(w, k->value_, components_);
        status |= write_floats(w, k->in_tan_, components_);
        status |= write_floats(w, k->out_tan_, components_);
    }
    return status;
}

KeyTrackC* KeyTrackC::read(kit_detail::ChunkBody& body)
{
    int32_t type = 0, before = 0, after = 0, count = 0;
    if (!body.i32(type) || !body.i32(before) || !body.i32(after) || !body.i32(count))
        return nullptr;
    // Held by a unique_ptr so that each early return frees the partly filled track; release at the
    // end hands it to the caller.
    std::unique_ptr<KeyTrackC> track(create_new(type));
    // Refuses unknown types, negative counts and counts the chunk cannot hold, before reserve uses
    // the number. A one-component key takes 4 * (8 + 3) = 44 bytes, so 100 bytes left allow at
    // most 2 keys.
    if (!track || !body.fits(count, key_record_size(track->components_)))
        return nullptr;
    track->before_ = before;
    track->after_ = after;
    track->keys_.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        int32_t time = 0, flags = 0, bits = 0;
        float shape[5];
        if (!body.i32(time) || !body.i32(flags) || !body.i32(bits) || !body.floats(shape, 5))
            return nullptr;
        std::unique_ptr<TrackKeyC> key(new TrackKeyC(track->components_, time));
        key->flags_ = flags;
        key->explicit_in_ = bits & kExplicitIn;
        key->explicit_out_ = bits & kExplicitOut;
        key->ease_in_ = shape[0];
        key->ease_out_ = shape[1];
        key->tens_ = shape[2];
        key->cont_ = shape[3];
        key->bias_ = shape[4];
        const int n = track->components_;
        if (!body.floats(key->value_, n) || !body.floats(key->in_tan_, n) || !body.floats(key->out_tan_, n))
            return nullptr;
        track->keys_.push_back(std::move(key));
    }
    track->sort_keys();  // evaluation relies on time order, whatever the file holds
    return track.release();
}
