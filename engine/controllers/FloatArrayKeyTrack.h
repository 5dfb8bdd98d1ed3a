#pragma once
// The engine's morph track in document ticks: time-sorted keys that name one morph target each
// (kind 2) or give one weight per target (kind 4), with the Hermite tangent coefficients the scene
// exporter computed. Evaluating it blends the targets' vertex positions into a geometry.

#include "engine/controllers/KeyList.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class ChunkReaderC;
class ChunkWriterC;

namespace kit_detail {
class ChunkBody;
}

namespace Vesk {

class Geometry;
template <class T>
class SmartDataContainer;
struct Vector3;

// What every morph key holds: the tension of the end conditions, two shape values that are kept
// but not used, and the weights of the neighbouring differences in the key's two tangents.
class TimeKey {
public:
    virtual ~TimeKey() = default;

    float tension = 0.0f;
    float shape2 = 0.0f;
    float shape3 = 0.0f;
    float inA = 0.0f;   // of (P_i - P_i-1) in the incoming tangent
    float inB = 0.0f;   // of (P_i+1 - P_i) in the incoming tangent
    float outA = 0.0f;  // of (P_i - P_i-1) in the outgoing tangent
    float outB = 0.0f;  // of (P_i+1 - P_i) in the outgoing tangent
    std::int32_t time = 0;

    // Time, then the seven floats; each kind adds its value.
    virtual std::uint32_t Save(ChunkWriterC& writer, std::int32_t valueCount) const;
    virtual bool Load(kit_detail::ChunkBody& body, std::int32_t valueCount);
    // The bytes one key of the kind takes in a chunk.
    virtual std::size_t RecordSize(std::int32_t /*valueCount*/) const { return 32; }
};

class IndexKey : public TimeKey {
public:
    std::int32_t target = 0;

    std::uint32_t Save(ChunkWriterC& writer, std::int32_t valueCount) const override;
    bool Load(kit_detail::ChunkBody& body, std::int32_t valueCount) override;
    std::size_t RecordSize(std::int32_t) const override { return 36; }
};

class FloatArrayKey : public TimeKey {
public:
    std::vector<float> values;  // one weight per target

    // Exactly valueCount weights: those it lacks go out as 0.
    std::uint32_t Save(ChunkWriterC& writer, std::int32_t valueCount) const override;
    // Replaces the weights by valueCount read ones.
    bool Load(kit_detail::ChunkBody& body, std::int32_t valueCount) override;
    std::size_t RecordSize(std::int32_t valueCount) const override { return 32 + 4 * static_cast<std::size_t>(valueCount); }
};

class FloatArrayKeyTrack : public KeyList<TimeKey> {
public:
    // The two kinds that have keys; a track of another kind has none and evaluates to nothing.
    enum Kind : std::int32_t { KIND_INDEX = 2, KIND_WEIGHTS = 4 };
    using Targets = std::span<SmartDataContainer<Vector3>* const>;

    explicit FloatArrayKeyTrack(std::int32_t kind) : m_kind(kind) {}

    // Appends a new key of the track's kind; null for a kind without keys.
    TimeKey* AddKey();
    // Nothing to do: the tangent coefficients come with the keys.
    void Prepare() {}
    void SetKind(std::int32_t kind) { m_kind = kind; }
    std::int32_t GetKind() const { return m_kind; }

    // How much each key contributes at a time. `single` marks the case without a segment (no
    // keys, one key, or a time before the first key), where the kinds take target 0 or key 0.
    struct Contribution {
        std::int32_t key;
        float coefficient;
    };
    struct Blend {
        bool single = false;
        Contribution entries[4] = {};
        int count = 0;
    };
    Blend Weigh(std::int32_t time) const;

    // The blend of the targets at the time into the geometry's vertices. Nothing is written
    // without a geometry with vertices, for a target index outside the list, or for a kind
    // without keys; only vertices that every target used has are written.
    void Evaluate(Targets targets, Geometry* geometry, std::int32_t time) const;

    // Chunk 0x1000 (kind and modes), then chunk 0x2000 (keys), into the chunk the caller has open;
    // weight keys write valueCount weights each.
    std::uint32_t Save(ChunkWriterC& writer, std::int32_t valueCount) const;
    // Reads those chunks, appending keys of the kind in force, then sorts: 0, or the reader's
    // error code. Keys of a kind without keys fail the read.
    std::uint32_t Load(ChunkReaderC& reader, std::int32_t valueCount);

private:
    std::int32_t m_kind;
};

}  // namespace Vesk
