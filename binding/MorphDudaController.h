#pragma once
// Morphs a geometry between vertex-position targets: the raw morph keys are resampled onto the
// document's tick grid into a FloatArrayKeyTrack, which the document stores and every frame blends
// into the geometry's vertices. Nothing is offered to the editor. The targets are counted: the
// stream registers them like any object, and meshes or other controllers may share them.

#include "binding/KeyedDudaController.h"
#include "binding/RawKeys.h"
#include "engine/controllers/FloatArrayKeyTrack.h"
#include "engine/core/DataContainers.h"

#include <memory>
#include <vector>

namespace Vesk {

// In the stream: the seven floats, the time, a value count and the values.
struct MorphRawKey {
    float tension = 0.0f;
    float shape2 = 0.0f;
    float shape3 = 0.0f;
    float inA = 0.0f;
    float inB = 0.0f;
    float outA = 0.0f;
    float outB = 0.0f;
    std::vector<float> values;  // kind 2: the target index first; kind 4: one weight per target
    float time = 0.0f;
};

// The floats mixed; the values paired up to the shorter list, taken from the nearer key for index
// tracks and mixed otherwise.
MorphRawKey Blend(const MorphRawKey& a, const MorphRawKey& b, float u, bool indices);

template <>
std::unique_ptr<std::vector<MorphRawKey>> ReadRawKeyArray<MorphRawKey>(Stream& stream);
template <>
void WriteRawKeyArray<MorphRawKey>(Stream& stream, const std::vector<MorphRawKey>& keys);
template <>
std::int32_t RawKeyArraySize<MorphRawKey>(const std::vector<MorphRawKey>& keys);
template <>
std::size_t RawKeyArrayBytes<MorphRawKey>(const std::vector<MorphRawKey>& keys);

class MorphDudaController : public RawKeyDudaController<MorphRawKey> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    using Targets = std::vector<Pointer<SmartVector3fDataContainer>>;

    MorphDudaController() = default;

    // The raw-key block, then the target count and one id per target.
    void Load(Stream& stream, StreamLink& link) override;
    void Link(Stream& stream, StreamLink& link) override;
    bool Register(Stream& stream) override;
    void Save(Stream& stream) const override;
    void VisitOwned(const std::function<void(const Object*)>& visit) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override { return MemoryAs<MorphDudaController>(RawKeyBytes()); }
    std::int32_t GetDiskUsed() const override;
    std::int32_t SaveDudaState(ChunkWriterC& writer) override;
    std::int32_t LoadDudaState(ChunkReaderC& reader) override;
    std::int32_t InitDudaState(DudaRenderContext* host) override;
    void ExposeFileParams(DudaRenderContext*) override {}
    std::int32_t ExposeParams(DudaRenderContext*) override { return 0; }
    // The track's blend into the controlled geometry, which then refreshes its normals and bound.
    bool Update(float time) override;

    FloatArrayKeyTrack* GetDudaParam() const { return m_track.get(); }
    void SetDudaParam(std::unique_ptr<FloatArrayKeyTrack> track) { m_track = std::move(track); }
    Targets& GetTargets() { return m_targets; }
    // The track's kind for a key type: 2 or 3 give weights, any other type target indices.
    static std::int32_t TrackKind(std::int32_t keyType);
    // Raw keys -> the track; false without raw keys or without a render context in force.
    virtual bool BuildDudaParam();

protected:
    ~MorphDudaController() override;

private:
    std::unique_ptr<FloatArrayKeyTrack> m_track;
    Targets m_targets;
};

}  // namespace Vesk
