#pragma once
// What the engine asks of a CgFX effect provider, which lives outside the system: a document file
// of the provider's kind whose importable hands out an effect object, and the effect's
// parameters, values and passes. No provider ships, so in the player no CgFX state binds anything;
// the tests speak this interface through a provider of their own.

#include "kit/core/ClassKeyC.h"
#include "kit/core/ImportableC.h"

#include <cstdint>

namespace Vesk {

// One parameter of an effect; the texts stay valid while the effect lives.
struct CgFXParameterDesc {
    const char* name = nullptr;
    std::int32_t handle = -1;
    const char* semantic = nullptr;  // may be null
    std::int32_t type = 0;           // valid 1 to 8: 1 one-byte elements, 5 a buffer of `size` bytes
    std::int32_t dimensions[4] = {};
    std::int32_t size = 0;  // bytes
    std::int32_t reserved = 0;
};

// Results of 0 or more mean success.
class CgFXEffect {
public:
    virtual ~CgFXEffect() = default;
    virtual std::int32_t GetParameterCount(std::int32_t* count) = 0;
    virtual std::int32_t GetParameterDesc(std::int32_t index, CgFXParameterDesc* desc) = 0;
    virtual std::int32_t SetValue(std::int32_t handle, const void* value, std::int32_t size) = 0;
    virtual std::int32_t GetValue(std::int32_t handle, void* storage, std::int32_t size) = 0;
    virtual std::int32_t Begin(std::int32_t* passes, std::int32_t flags) = 0;
    virtual std::int32_t Pass(std::int32_t pass) = 0;
    virtual std::int32_t End() = 0;
};

// The importable of an effect file, of class kind CLASS_KIND_CGFX_PROVIDER.
class CgFXImportable : public ImportableC {
public:
    ClassKindC get_class_kind() const override { return CLASS_KIND_CGFX_PROVIDER; }
    virtual CgFXEffect* GetEffect() = 0;
};

}  // namespace Vesk
