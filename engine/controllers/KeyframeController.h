#pragma once
// Animates a Spatial's local translation, rotation and uniform scale straight from key arrays in
// the controller, at the controller time (repeat type, phase, frequency and range of Controller).
// The three channels have times of their own, or share one time array.

#include "engine/core/Controller.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"

#include <vector>

namespace Vesk {

class KeyframeController : public Controller {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;
    // Only a Spatial is moved; anything else is left alone.
    bool Update(float time) override;

    // One channel: key times in seconds (ascending) and where the last key search ended.
    template <class Key>
    struct Channel {
        std::vector<float> times;
        std::vector<Key> keys;
        mutable std::int32_t last = 0;
    };
    // Shared times drive every channel whose keys have as many entries; the channels' own times
    // are then unused.
    Channel<Vector3> translate;
    Channel<Quaternion> rotate;
    Channel<float> scale;
    std::vector<float> sharedTimes;
    mutable std::int32_t sharedLast = 0;

    bool IsShared() const { return !sharedTimes.empty(); }

    // The keys around t: i0 and i1 (equal at or beyond an end) and the weight of i1.
    struct Span {
        std::int32_t i0 = 0, i1 = 0;
        float u = 0.0f;
    };
    static Span FindKeys(const std::vector<float>& times, std::int32_t& last, float t);
};

}  // namespace Vesk
