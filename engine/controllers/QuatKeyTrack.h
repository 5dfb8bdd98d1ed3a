#pragma once
// The engine's rotation track in document ticks: time-sorted keys of unit quaternions with
// Kochanek-Bartels tension, continuity and bias, ease and extra spins, evaluated by plain slerp
// (interpolation 2) or as a spherical quadrangle through per-key control quaternions.

#include "engine/controllers/KeyList.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

class ChunkReaderC;
class ChunkWriterC;

namespace Vesk {

struct QuatKey {
    Quaternion value = Quaternion::Identity();
    Quaternion controlIn;   // used on the segment that ends here; set by Prepare
    Quaternion controlOut;  // used on the segment that starts here; set by Prepare
    Vector3 axis;           // of the value, set by Prepare
    float angle = 0.0f;
    std::int32_t spins = 0;  // extra full turns on the segment that ends here
    float easeIn = 0.0f;
    float easeOut = 0.0f;
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    std::int32_t time = 0;

    // 44 bytes: value w, x, y, z; time; ease in, ease out, tension, continuity, bias; spins.
    std::uint32_t Save(ChunkWriterC& writer) const;
};

class QuatKeyTrack : public KeyList<QuatKey> {
public:
    static constexpr std::int32_t INTERPOLATION_LINEAR = 2;
    // Out-of-range modes: 0 and 1 hold the end key, 2 repeats the key span, 3 repeats it with the
    // ends joined in the control quaternions; any other value holds.
    enum Mode : std::int32_t { MODE_CONSTANT = 0, MODE_HOLD = 1, MODE_REPEAT = 2, MODE_LOOP = 3 };

    explicit QuatKeyTrack(std::int32_t interpolation) : m_interpolation(interpolation) {}

    // Appends a new key; the list is sorted again only by SortKeys.
    QuatKey* AddKey();
    // Axis and angle of every key, then the control quaternions.
    void Prepare();
    // The identity without keys.
    Quaternion Evaluate(std::int32_t time) const;
    void SetInterpolation(std::int32_t interpolation) { m_interpolation = interpolation; }
    std::int32_t GetInterpolation() const { return m_interpolation; }

    // Chunk 0x1000 (modes), then chunk 0x2000 (keys), into the chunk the caller has open.
    std::uint32_t Save(ChunkWriterC& writer) const;
    // Reads those chunks, appending keys, then sorts and prepares: 0, or the reader's error code.
    std::uint32_t Load(ChunkReaderC& reader);

private:
    void ComputeControlPoints(QuatKey& cur, const QuatKey* prev, const QuatKey* next) const;

    std::int32_t m_interpolation;
};

// The segment parameter u eased by the earlier key's ease out a and the later key's ease in b.
float Ease(float u, float a, float b);

}  // namespace Vesk
