#pragma once
// Drives one integer member through a Duzoduda int parameter: a plain int32, an enumeration whose
// values carry labels, or a boolean byte shown as "False" / "True".

#include "binding/KeyedDudaController.h"
#include "binding/RawKeys.h"
#include "kit/core/IntParamC.h"

#include <string>
#include <utility>
#include <vector>

namespace Vesk {

class IntDudaController : public KeyedDudaController<IntRawKey, IntParamC> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    enum IntKind : std::int32_t { KIND_PLAIN = 0, KIND_ENUMERATION = 1, KIND_BOOLEAN = 2 };

    // Raw-key block, int kind, then the labels (value, length, text).
    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::int32_t GetDiskUsed() const override;
    std::int32_t GetMemoryUsed() const override { return MemoryAs<IntDudaController>(RawKeyBytes()); }

    virtual void SetIntKind(std::int32_t kind) { m_intKind = kind; }
    virtual std::int32_t GetIntKind() const { return m_intKind; }
    // False, and nothing changes, when the value has a label already.
    virtual bool AddLabel(std::int32_t value, const std::string& text);
    virtual bool AddLabel(std::int32_t value, const char* text) { return AddLabel(value, std::string(text ? text : "")); }
    // Labels in the order they were added: an empty text, the value 0 or false past the end.
    virtual std::int32_t GetLabelCount() const { return static_cast<std::int32_t>(m_labels.size()); }
    virtual std::string GetLabelText(std::int32_t index) const;
    virtual std::int32_t GetLabelValue(std::int32_t index) const;
    virtual bool RemoveLabel(std::int32_t index);

protected:
    int TrackType() const override { return KeyTrackC::TYPE_INT; }
    IntParamC* MakeParam(const char* name) const override;
    void KeyValue(const IntRawKey& key, float* out) const override { *out = static_cast<float>(key.value); }
    void KeyTangents(const IntRawKey& key, float* in, float* out) const override;
    void SeedFromMember(IntParamC& param, Object& object) override;
    void WriteMember(const IntParamC& param, std::int32_t tick, Object& object) override;
    void AfterBuild(IntParamC& param) override;
    void PrepareLoadedParam(IntParamC& param) override;

private:
    bool InRange(std::int32_t index) const { return index >= 0 && index < GetLabelCount(); }

    std::int32_t m_intKind = KIND_PLAIN;
    std::vector<std::pair<std::int32_t, std::string>> m_labels;
};

}  // namespace Vesk
