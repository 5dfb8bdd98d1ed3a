#pragma once
// Controller that drives one member of its object from an animated value kept on the Duzoduda
// side. The member is never held: at every update the controller asks its object's parameter map
// for the member under its parameter id. Subclasses decide what the member is and what animates it.

#include "engine/core/Controller.h"

#include <functional>
#include <initializer_list>
#include <utility>

namespace Vesk {

class DudaController : public Controller {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    // Key kinds built from raw keys: 0 hold, 2 smooth, 3 smooth with the keys' tangents, any
    // other value linear.
    enum KeyType : std::int32_t { KEY_HOLD = 0, KEY_LINEAR = 1, KEY_SMOOTH = 2, KEY_TANGENTS = 3 };
    enum Ort : std::int16_t { ORT_BEFORE = 0, ORT_AFTER = 1 };

    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;

    bool DrivesParam(std::int32_t paramId) const override { return m_paramId == paramId; }

    // The kind of the keys built from raw keys (the Parts' controller "type"; Object::GetType is
    // the type record).
    virtual void SetKeyType(std::int32_t type) { m_keyType = type; }
    virtual std::int32_t GetKeyType() const { return m_keyType; }
    // Out-of-range mode before (0) or after (1) the keys; any other `which` is ignored (set) or 0.
    virtual void SetOrt(std::int16_t which, std::int32_t mode);
    virtual std::int32_t GetOrt(std::int16_t which) const;
    // Engine seconds as document ticks through the current render context's time base; 0 without.
    virtual std::int32_t SecondsToDudaTime(float seconds) const;
    virtual void SetParamId(std::int32_t id) { m_paramId = id; }
    virtual std::int32_t GetParamId() const { return m_paramId; }
    virtual void SetExposed(std::uint8_t exposed) { m_exposed = exposed; }
    virtual std::uint8_t GetExposed() const { return m_exposed; }
    // The controller's time range from its raw keys (0 to 0 without any).
    virtual void RecomputeTimeRange() = 0;

protected:
    DudaController() = default;
    ~DudaController() override;

    // The chunk every Duda controller keeps in the document: chunk 0 (version 1), holding, when
    // the flag byte is set and `save` is given, chunk 0x1000 (version 1) with what it writes.
    std::int32_t SaveStateChunk(ChunkWriterC& writer, const std::function<std::uint32_t()>& save);
    // The same with one version-1 chunk per value that has a save, in the order given; the OR of
    // the saves' results.
    using StateValue = std::pair<std::uint32_t, std::function<std::uint32_t()>>;
    std::int32_t SaveStateChunks(ChunkWriterC& writer, std::initializer_list<StateValue> values);
    // Reads chunk 0 back when the flag byte is set: `reset` drops the current value, then each
    // chunk 0x1000 is handed to `load`. The code that ended the chunk loop, or the first failure.
    std::int32_t LoadStateChunk(ChunkReaderC& reader, const std::function<void()>& reset,
                                const std::function<std::uint32_t()>& load);
    // The same for classes that keep several values: each version-1 chunk inside chunk 0 goes to
    // `load` with its id, which returns 0 for an id it does not know.
    std::int32_t LoadStateChunks(ChunkReaderC& reader, const std::function<void()>& reset,
                                 const std::function<std::uint32_t(std::uint32_t id)>& load);

private:
    std::int32_t m_keyType = KEY_LINEAR;
    std::int32_t m_ortBefore = 0;
    std::int32_t m_ortAfter = 0;
    std::uint8_t m_exposed = 0;
    std::int32_t m_paramId = 0;
};

}  // namespace Vesk
