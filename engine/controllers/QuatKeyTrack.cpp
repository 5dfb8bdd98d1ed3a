/*
 * Blends rotation keys over integer ticks and moves them to and from chunks. Loading appends keys,
 * sorts them, and lets Prepare derive each key's axis, angle and control quaternions from its
 * neighbours; Evaluate then wraps the time, finds the segment and blends with those stored
 * results. After adding or editing keys or changing a mode, sort and prepare again, because
 * evaluation relies on time order and recomputes nothing.
 */
#include "engine/controllers/QuatKeyTrack.h"

#include "kit/core/ChunkLoop.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/ParamChunkIo.h"

#include <algorithm>
#include <cmath>

namespace Vesk {

namespace {

constexpr std::uint32_t CHUNK_MODES = 0x1000;
constexpr std::uint32_t CHUNK_KEYS = 0x2000;
constexpr std::uint32_t VERSION = 1;
constexpr std::size_t KEY_BYTES = 44;

bool Wraps(std::int32_t mode) { return mode == QuatKeyTrack::MODE_REPEAT || mode == QuatKeyTrack::MODE_LOOP; }

// (0, axis) as the log of a half turn about it: the spin's tangent direction.
Quaternion AxisLog(const QuatKey& key) { return Quaternion(0.0f, key.axis.x, key.axis.y, key.axis.z).Log(); }

}  // namespace

// A quadratic start of width a, a straight middle and a quadratic end of width b, which meet in
// value and slope. With a = b = 0.25, k is 0.667: at u = 0.25 the first two pieces both give
// 0.167, and u = 0.5 gives 0.5.
float Ease(float u, float a, float b)
{
    if (u == 0.0f || u == 1.0f) return u;
    const float s = a + b;
    if (s == 0.0f) return u;
    // Widths that add up to more than 1 would overlap; 1 and 1 become 0.5 and 0.5, with no
    // straight part.
    if (s > 1.0f) a /= s, b /= s;
    const float k = 1.0f / (2.0f - a - b);
    // A width of 0 is never divided by: with a = 0 no u is below it, and with b = 0 the straight
    // piece takes each u below 1.
    if (u < a) return (k / a) * u * u;
    if (u < 1.0f - b) return k * (2.0f * u - a);
    return 1.0f - (k / b) * (1.0f - u) * (1.0f - u);
}

// Each key has its own allocation, so the pointer stays valid when the list grows.
QuatKey* QuatKeyTrack::AddKey() { return m_keys.emplace_back(std::make_unique<QuatKey>()).get(); }

void QuatKeyTrack::Prepare()
{
    // All axes come first, because a key's control quaternions may need the axis of the next key.
    for (auto& key : m_keys) key->value.ToAxisAngle(key->axis, key->angle);
    const std::size_t n = m_keys.size();
    if (n < 2) return;
    for (std::size_t i = 1; i + 1 < n; ++i) ComputeControlPoints(*m_keys[i], m_keys[i - 1].get(), m_keys[i + 1].get());
    // With two keys the single neighbour would stand on both sides, so a loop is joined only from
    // three keys up.
    const bool closed = n >= 3;
    ComputeControlPoints(*m_keys[0], closed && m_before == MODE_LOOP ? m_keys[n - 1].get() : nullptr, m_keys[1].get());
    ComputeControlPoints(*m_keys[n - 1], m_keys[n - 2].get(), closed && m_after == MODE_LOOP ? m_keys[0].get() : nullptr);
}

// Takes the logs of the rotations from prev to cur (gp) and from cur to next (gn), mixes them by
// the shape values, and turns the key's value by the result. Prepare passes at least one
// neighbour.
void QuatKeyTrack::ComputeControlPoints(QuatKey& cur, const QuatKey* prev, const QuatKey* next) const
{
    Quaternion gp, gn;
    if (prev) {
        if (cur.spins == 0) {
            // q and -q are the same rotation; picking the sign nearer to cur makes the log follow
            // the shorter arc.
            const Quaternion p = prev->value.Dot(cur.value) < 0.0f ? -prev->value : prev->value;
            gp = (p.Inverse() * cur.value).Log();
        } else {
            gp = AxisLog(cur);
        }
    }
    if (next) {
        // Spins belong to the key that ends a segment, so the outgoing side looks at next, not at
        // cur.
        if (next->spins == 0) {
            const Quaternion q = next->value.Dot(cur.value) < 0.0f ? -next->value : next->value;
            gn = (cur.value.Inverse() * q).Log();
        } else {
            gn = AxisLog(*next);
        }
    }
    // An end key borrows the log of its only side; with neutral shape values both controls then
    // equal the key's value.
    if (!prev) gp = gn;
    if (!next) gn = gp;
    float fp = 1.0f, fn = 1.0f;
    // Keys sharing one time leave no span to weigh the two sides by: both keep weight 1.
    if (prev && next && next->time != prev->time) {
        const float span = static_cast<float>(static_cast<std::int64_t>(next->time) - prev->time);
        // For inner keys at 0, 10 and 40 the weights are 0.5 and 1.5; even spacing gives 1 and 1.
        // Continuity of 1 or -1 brings both back to 1.
        fp = 2.0f * static_cast<float>(static_cast<std::int64_t>(cur.time) - prev->time) / span;
        fn = 2.0f * static_cast<float>(static_cast<std::int64_t>(next->time) - cur.time) / span;
        const float c = std::fabs(cur.continuity);
        fp = fp + c - c * fp;
        fn = fn + c - c * fn;
    }
    const float tm = 0.5f * (1.0f - cur.tension);
    const float cm = 1.0f - cur.continuity, cp = 2.0f - cm;
    const float bm = 1.0f - cur.bias, bp = 2.0f - bm;
    const float ksm = tm * cm * bp * fp, ksp = tm * cp * bm * fp;
    const float kdm = tm * cp * bp * fn, kdp = tm * cm * bm * fn;
    // With neutral shape values and even spacing all four factors are 0.5, so both controls are
    // the value times Exp((gp - gn) / 4).
    cur.controlOut = cur.value * ((gp * kdm + gn * (kdp - 1.0f)) * 0.5f).Exp();
    cur.controlIn = cur.value * ((gp * (1.0f - ksm) - gn * ksp) * 0.5f).Exp();
}

Quaternion QuatKeyTrack::Evaluate(std::int32_t time) const
{
    if (m_keys.empty()) return Quaternion::Identity();
    const QuatKey& first = *m_keys.front();
    const QuatKey& last = *m_keys.back();
    if (m_keys.size() == 1) return first.value;
    // The difference is taken in 64 bits, since two 32-bit times can lie further apart than 32
    // bits hold.
    const std::int64_t span = static_cast<std::int64_t>(last.time) - first.time;
    std::int64_t t = time;
    // A span of 0 has nothing to wrap into: the end key holds, as in the other modes.
    if (t < first.time) {
        if (!Wraps(m_before) || span <= 0) return first.value;
        // The remainder is zero or negative here: with keys from 100 to 300, time 50 gives 300 -
        // 50 = 250.
        t = last.time + (t - first.time) % span;
    } else if (t >= last.time) {
        if (!Wraps(m_after) || span <= 0) return last.value;
        // With the same keys, time 750 gives 100 + 650 % 200 = 150, and time 300 itself wraps to
        // the first key.
        t = first.time + (t - first.time) % span;
    }
    if (first.time >= t) return first.value;
    if (last.time <= t) return last.value;
    // t now lies strictly between the end times, so the search stops inside the list and b.time is
    // above a.time, even among keys that share a time.
    std::size_t i = 1;
    while (m_keys[i]->time <= t) ++i;
    const QuatKey& a = *m_keys[i - 1];
    const QuatKey& b = *m_keys[i];
    const float u = static_cast<float>(t - a.time) / static_cast<float>(static_cast<std::int64_t>(b.time) - a.time);
    // The plain slerp leaves out ease, control quaternions and spins.
    if (m_interpolation == INTERPOLATION_LINEAR) return Quaternion::Slerp(u, a.value, b.value);
    return Quaternion::Squad(Ease(u, a.easeOut, b.easeIn), a.value, a.controlOut, b.controlIn, b.value, b.spins);
}

std::uint32_t QuatKey::Save(ChunkWriterC& w) const
{
    std::uint32_t status = 0;
    for (float f : {value.w, value.x, value.y, value.z}) status |= w.write_f32(f);
    status |= w.write_i32(time);
    for (float f : {easeIn, easeOut, tension, continuity, bias}) status |= w.write_f32(f);
    return status | w.write_i32(spins);
}

std::uint32_t QuatKeyTrack::Save(ChunkWriterC& w) const
{
    std::uint32_t status = w.begin_chunk(CHUNK_MODES, VERSION);
    const std::uint8_t modes[3] = {static_cast<std::uint8_t>(m_interpolation), static_cast<std::uint8_t>(m_before),
                                   static_cast<std::uint8_t>(m_after)};
    status |= w.write(modes, sizeof modes);
    status |= w.end_chunk();
    status |= w.begin_chunk(CHUNK_KEYS, VERSION);
    status |= w.write_i32(GetKeyCount());
    for (const auto& key : m_keys) status |= key->Save(w);
    return status | w.end_chunk();
}

std::uint32_t QuatKeyTrack::Load(ChunkReaderC& reader)
{
    const std::uint32_t end = read_chunks(&reader, [&](std::uint32_t id, std::uint32_t version) -> std::uint32_t {
        // A chunk with another version or id is passed over without an error, and the track keeps
        // what it has.
        if (version != VERSION) return IO_OK;
        if (id == CHUNK_MODES) {
            std::uint8_t modes[3] = {};
            const std::uint32_t status = reader.read(modes, sizeof modes);
            if (status == IO_OK) m_interpolation = modes[0], m_before = modes[1], m_after = modes[2];
            return status;
        }
        if (id != CHUNK_KEYS) return IO_OK;
        kit_detail::ChunkBody body(&reader);
        std::int32_t count = 0;
        // The count is checked against the chunk body before the loop, so an impossible one adds
        // no key.
        if (!body.i32(count) || count < 0 || !body.fits(count, KEY_BYTES)) return IO_ERROR;
        for (std::int32_t i = 0; i < count; ++i) {
            QuatKey key;
            float v[4];
            float shape[5];
            if (!body.floats(v, 4) || !body.i32(key.time) || !body.floats(shape, 5) || !body.i32(key.spins)) return IO_ERROR;
            key.value = Quaternion(v[0], v[1], v[2], v[3]);
            key.easeIn = shape[0], key.easeOut = shape[1], key.tension = shape[2], key.continuity = shape[3], key.bias = shape[4];
            *AddKey() = key;
        }
        return IO_OK;
    });
    if (end != IO_END) return end;
    SortKeys();
    // Prepare takes neighbours by position, so it must follow the sort.
    Prepare();
    return IO_OK;
}

}  // namespace Vesk
