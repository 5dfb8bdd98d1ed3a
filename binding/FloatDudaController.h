#pragma once
// Drives one float member through a Duzoduda float parameter. Key type 1 marks an angle: radians
// in the engine, degrees in the document.

#include "binding/KeyedDudaController.h"
#include "binding/RawKeys.h"
#include "kit/core/FloatParamC.h"

namespace Vesk {

class FloatDudaController : public KeyedDudaController<FloatRawKey, FloatParamC> {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    // The factors in single precision, from pi rounded to a float.
    static const float DEGREES_PER_RADIAN;
    static const float RADIANS_PER_DEGREE;

    // Value kind, then the raw-key block.
    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::int32_t GetDiskUsed() const override { return DudaController::GetDiskUsed() + 4 + RawKeyBlockSize(); }
    std::int32_t GetMemoryUsed() const override { return MemoryAs<FloatDudaController>(RawKeyBytes()); }

    // 1 or 2 show the parameter with style 0x41, anything else with style 1.
    virtual void SetValueKind(std::int32_t kind) { m_valueKind = kind; }
    virtual std::int32_t GetValueKind() const { return m_valueKind; }

protected:
    int TrackType() const override { return KeyTrackC::TYPE_FLOAT; }
    FloatParamC* MakeParam(const char* name) const override;
    void KeyValue(const FloatRawKey& key, float* out) const override { *out = ToDocument(key.value); }
    void KeyTangents(const FloatRawKey& key, float* in, float* out) const override;
    void SeedFromMember(FloatParamC& param, Object& object) override;
    void WriteMember(const FloatParamC& param, std::int32_t tick, Object& object) override;

private:
    bool IsAngle() const { return GetKeyType() == KEY_LINEAR; }
    float ToDocument(float value) const { return IsAngle() ? value * DEGREES_PER_RADIAN : value; }

    std::int32_t m_valueKind = 0;
};

}  // namespace Vesk
