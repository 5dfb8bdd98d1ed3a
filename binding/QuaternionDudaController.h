#pragma once
// Drives one quaternion member (a node's local rotation) through the engine's own rotation track:
// the raw keys are resampled onto the document's tick grid into a QuatKeyTrack, which the document
// stores and every frame evaluates. Nothing is offered to the editor.

#include "binding/KeyedDudaController.h"
#include "binding/RawKeys.h"
#include "engine/controllers/QuatKeyTrack.h"

namespace Vesk {

// 44 bytes, as the stream holds them.
struct QuatRawKey {
    float rotation[4] = {1.0f, 0.0f, 0.0f, 0.0f};  // w, x, y, z
    std::int32_t spins = 0;
    float easeIn = 0.0f;
    float easeOut = 0.0f;
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    float time = 0.0f;
};
static_assert(sizeof(QuatRawKey) == 44);

// Every float mixed, none renormalised; the spins of the nearer key.
QuatRawKey Blend(const QuatRawKey& a, const QuatRawKey& b, float u);

class QuaternionDudaController : public RawKeyDudaController<QuatRawKey> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    ~QuaternionDudaController() override;

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override { return MemoryAs<QuaternionDudaController>(RawKeyBytes()); }
    std::int32_t SaveDudaState(ChunkWriterC& writer) override;
    std::int32_t LoadDudaState(ChunkReaderC& reader) override;
    std::int32_t InitDudaState(DudaRenderContext* host) override;
    void ExposeFileParams(DudaRenderContext*) override {}
    std::int32_t ExposeParams(DudaRenderContext*) override { return 0; }
    bool Update(float time) override;

    QuatKeyTrack* GetDudaParam() const { return m_track.get(); }
    void SetDudaParam(std::unique_ptr<QuatKeyTrack> track) { m_track = std::move(track); }
    // Raw keys -> the track; false without raw keys or without a render context in force.
    virtual bool BuildDudaParam();

private:
    std::unique_ptr<QuatKeyTrack> m_track;
};

}  // namespace Vesk
