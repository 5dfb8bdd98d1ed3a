/*
 * Blends morph targets into a geometry's vertices from time-sorted keys and stores those keys in
 * chunks. Evaluate asks Weigh how much each of up to four keys counts at a time, turns that into
 * one weight per target, by the key's target index or by its weight list, and sums the positions.
 * Weigh relies on sorted times; Load sorts after reading, while whoever calls AddKey directly must
 * do so after setting the times. The number of weights per key is not stored, so Save and Load
 * must be given the same valueCount.
 */
#include "engine/controllers/FloatArrayKeyTrack.h"

#include "engine/core/DataContainers.h"
#include "engine/geometry/Geometry.h"
#include "kit/core/ChunkLoop.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/ParamChunkIo.h"

#include <algorithm>
#include <limits>

namespace Vesk {

namespace {

constexpr std::uint32_t CHUNK_MODES = 0x1000;
constexpr std::uint32_t CHUNK_KEYS = 0x2000;
constexpr std::uint32_t VERSION = 1;

}  // namespace

// ---------------------------------------------------------------- keys

std::uint32_t TimeKey::Save(ChunkWriterC& w, std::int32_t) const
{
    // Together 32 bytes, 4 for the time and 28 for the floats. RecordSize must be kept in step
    // with this layout.
    std::uint32_t status = w.write_i32(time);
    for (float f : {tension, shape2, shape3, inA, inB, outA, outB}) status |= w.write_f32(f);
    return status;
}

bool TimeKey::Load(kit_detail::ChunkBody& body, std::int32_t)
{
    // The floats pass through a local array, so those fields change only when all seven were read.
    float f[7];
    if (!body.i32(time) || !body.floats(f, 7)) return false;
    tension = f[0], shape2 = f[1], shape3 = f[2], inA = f[3], inB = f[4], outA = f[5], outB = f[6];
    return true;
}

std::uint32_t IndexKey::Save(ChunkWriterC& w, std::int32_t valueCount) const
{
    return TimeKey::Save(w, valueCount) | w.write_i32(target);
}

bool IndexKey::Load(kit_detail::ChunkBody& body, std::int32_t valueCount)
{
    return TimeKey::Load(body, valueCount) && body.i32(target);
}

std::uint32_t FloatArrayKey::Save(ChunkWriterC& w, std::int32_t valueCount) const
{
    std::uint32_t status = TimeKey::Save(w, valueCount);
    // Missing weights are padded and surplus ones dropped, which keeps all records of a track the
    // same length.
    for (std::int32_t i = 0; i < valueCount; ++i)
        status |= w.write_f32(static_cast<std::size_t>(i) < values.size() ? values[static_cast<std::size_t>(i)] : 0.0f);
    return status;
}

bool FloatArrayKey::Load(kit_detail::ChunkBody& body, std::int32_t valueCount)
{
    if (!TimeKey::Load(body, valueCount)) return false;
    values.assign(static_cast<std::size_t>(std::max(valueCount, 0)), 0.0f);
    // With no weights to read the key is already complete.
    return values.empty() || body.floats(values.data(), static_cast<int>(values.size()));
}

// ---------------------------------------------------------------- the list

TimeKey* FloatArrayKeyTrack::AddKey()
{
    std::unique_ptr<TimeKey> key;
    if (m_kind == KIND_INDEX) key = std::make_unique<IndexKey>();
    else if (m_kind == KIND_WEIGHTS) key = std::make_unique<FloatArrayKey>();
    else return nullptr;
    // Appended without regard to time. The list holds owning pointers, so the returned address
    // survives later additions and sorting.
    m_keys.push_back(std::move(key));
    return m_keys.back().get();
}

// ---------------------------------------------------------------- evaluation

FloatArrayKeyTrack::Blend FloatArrayKeyTrack::Weigh(std::int32_t t) const
{
    Blend blend;
    const std::int32_t n = GetKeyCount();
    // The last key before t; a first key at t counts as well.
    std::int32_t s = -1;
    // With keys at 0, 10 and 20 and t = 10 this stops at key 0; u is then 1 and the formulas below
    // give key 1 the full weight.
    for (std::int32_t i = 0; i < n && m_keys[static_cast<std::size_t>(i)]->time < t; ++i) s = i;
    // Without this a time exactly on the first key would count as lying before it, and an index
    // track would show target 0 instead of that key's target.
    if (s < 0 && n > 0 && m_keys.front()->time == t) s = 0;
    if (n <= 1 || s < 0) {
        blend.single = true;
        // Key 0 is named even when the list is empty, so callers must check for that before they
        // look it up.
        blend.entries[0] = {0, 1.0f};
        blend.count = 1;
        return blend;
    }
    const std::int32_t i0 = s;
    // Past the last key both ends are the same key, which holds its pose.
    const std::int32_t i1 = s == n - 1 ? s : s + 1;
    const TimeKey& k0 = *m_keys[static_cast<std::size_t>(i0)];
    const TimeKey& k1 = *m_keys[static_cast<std::size_t>(i1)];
    const float u = i0 == i1 || k1.time == k0.time ? 0.0f
                                                   : static_cast<float>(t - k0.time) / static_cast<float>(k1.time - k0.time);
    auto add = [&](std::int32_t key, float coefficient) { blend.entries[blend.count++] = {key, coefficient}; };
    if (i0 == i1 || u == 0.0f) {
        add(i0, 1.0f);
        return blend;
    }
    // Two keys have no third neighbour to shape a tangent, so the blend is linear: keys at 0 and
    // 100 with t = 25 give 0.75 and 0.25.
    if (n == 2) {
        add(i0, 1.0f - u);
        add(i1, u);
        return blend;
    }
    const float u2 = u * u, u3 = u2 * u;
    // Hermite basis: h1 and h2 weigh the two keys, h3 and h4 their tangents. At u = 0.5 they are
    // 0.5, 0.5, 0.125 and -0.125. Tangents are built from key differences, so in each branch below
    // the coefficients add up to 1.
    const float h1 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h2 = 3.0f * u2 - 2.0f * u3;
    const float h3 = u3 - 2.0f * u2 + u;
    const float h4 = u3 - u2;
    if (i0 == 0) {
        // The first key's outgoing tangent from the end condition.
        const float a = 0.5f * (1.0f - k0.tension) * h3;
        const float d = h4 - a;
        add(0, h1 - 3.0f * a - d * k1.inA);
        add(1, h2 + 3.0f * a + d * (k1.inA - k1.inB));
        add(2, d * k1.inB);
    } else if (i1 == n - 1) {
        // The last key's incoming tangent from the end condition.
        const float a = 0.5f * (1.0f - k1.tension) * h4;
        const float d = h3 - a;
        add(n - 3, -d * k0.outA);
        add(n - 2, d * (k0.outA - k0.outB) + h1 - 3.0f * a);
        add(n - 1, d * k0.outB + h2 + 3.0f * a);
    } else {
        // An inner segment draws on four keys, the most that entries can hold.
        add(i0 - 1, -k0.outA * h3);
        add(i0, (k0.outA - k0.outB) * h3 + h1 - k1.inA * h4);
        add(i1, (k1.inA - k1.inB) * h4 + k0.outB * h3 + h2);
        add(i1 + 1, k1.inB * h4);
    }
    return blend;
}

void FloatArrayKeyTrack::Evaluate(Targets targets, Geometry* geometry, std::int32_t time) const
{
    SmartVector3fDataContainer* out = geometry ? geometry->GetVertices() : nullptr;
    if (!out || targets.empty() || (m_kind != KIND_INDEX && m_kind != KIND_WEIGHTS)) return;
    const Blend blend = Weigh(time);

    // Each used target with its weight.
    std::vector<std::pair<const SmartVector3fDataContainer*, float>> terms;
    if (m_kind == KIND_INDEX) {
        for (int e = 0; e < blend.count; ++e) {
            const std::int32_t index =
                blend.single ? 0 : static_cast<const IndexKey&>(*m_keys[static_cast<std::size_t>(blend.entries[e].key)]).target;
            // One unusable target drops the whole evaluation before any vertex is written.
            if (index < 0 || static_cast<std::size_t>(index) >= targets.size() || !targets[static_cast<std::size_t>(index)])
                return;
            terms.emplace_back(targets[static_cast<std::size_t>(index)], blend.entries[e].coefficient);
        }
    } else {
        std::vector<float> w(targets.size(), 0.0f);
        // An empty weight track shows target 0 in full, as an empty index track does.
        if (m_keys.empty()) {
            w[0] = 1.0f;
        } else {
            for (int e = 0; e < blend.count; ++e) {
                const auto& values = static_cast<const FloatArrayKey&>(*m_keys[static_cast<std::size_t>(blend.entries[e].key)]).values;
                for (std::size_t j = 0; j < std::min(values.size(), w.size()); ++j) w[j] += blend.entries[e].coefficient * values[j];
            }
        }
        for (std::size_t j = 0; j < targets.size(); ++j)
            if (targets[j]) terms.emplace_back(targets[j], w[j]);
    }

    std::int32_t m = out->GetQuantity();
    // A target with weight 0 still limits how many vertices are written.
    for (const auto& [target, weight] : terms) m = std::min(m, target->GetQuantity());
    for (std::int32_t i = 0; i < m; ++i) {
        Vector3 v;
        for (const auto& [target, weight] : terms) v += weight * (*target)[i];
        (*out)[i] = v;
    }
}

// ---------------------------------------------------------------- chunks

std::uint32_t FloatArrayKeyTrack::Save(ChunkWriterC& w, std::int32_t valueCount) const
{
    // The modes go first because Load needs the kind before it can create keys.
    std::uint32_t status = w.begin_chunk(CHUNK_MODES, VERSION);
    const std::uint8_t modes[3] = {static_cast<std::uint8_t>(m_kind), static_cast<std::uint8_t>(m_before),
                                   static_cast<std::uint8_t>(m_after)};
    status |= w.write(modes, sizeof modes);
    status |= w.end_chunk();
    status |= w.begin_chunk(CHUNK_KEYS, VERSION);
    status |= w.write_i32(GetKeyCount());
    for (const auto& key : m_keys) status |= key->Save(w, valueCount);
    return status | w.end_chunk();
}

std::uint32_t FloatArrayKeyTrack::Load(ChunkReaderC& reader, std::int32_t valueCount)
{
    // RecordSize converts this to an unsigned size, where a negative count would become huge.
    valueCount = std::max(valueCount, 0);
    const std::uint32_t end = read_chunks(&reader, [&](std::uint32_t id, std::uint32_t version) -> std::uint32_t {
        if (version != VERSION) return IO_OK;
        if (id == CHUNK_MODES) {
            std::uint8_t modes[3] = {};
            const std::uint32_t status = reader.read(modes, sizeof modes);
            if (status == IO_OK) m_kind = modes[0], m_before = modes[1], m_after = modes[2];
            return status;
        }
        if (id != CHUNK_KEYS) return IO_OK;
        kit_detail::ChunkBody body(&reader);
        std::int32_t count = 0;
        if (!body.i32(count) || count < 0) return IO_ERROR;
        // Returning before AddKey lets a track of a kind without keys load an empty list.
        if (count == 0) return IO_OK;
        // The first key is made early so that its own RecordSize can be asked. With 3 weights a
        // record takes 44 bytes, so 10 keys need 440 in the chunk before the rest are allocated.
        TimeKey* first = AddKey();
        if (!first || !body.fits(count, first->RecordSize(valueCount))) {
            if (first) m_keys.pop_back();
            return IO_ERROR;
        }
        for (std::int32_t i = 0; i < count; ++i) {
            TimeKey* key = i == 0 ? first : AddKey();
            if (!key->Load(body, valueCount)) return IO_ERROR;
        }
        return IO_OK;
    });
    // IO_END is the normal end of the chunk loop. Any other result goes back to the caller and the
    // keys stay unsorted.
    if (end != IO_END) return end;
    SortKeys();
    return IO_OK;
}

}  // namespace Vesk
