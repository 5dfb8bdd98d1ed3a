#pragma once
// Where engine objects offer their Duzoduda parameters while a scene is imported or loaded: groups
// under numeric keys, one per named engine object. The scene plug-in's controller registry is the
// one in use; the engine reaches it only through this interface, so it never depends on the plug-in.

#include <cstdint>

class ParamC;

namespace Vesk {

class ParamRegistry {
public:
    // The key of the group of that name, made when there is none. A null name stands for "?".
    virtual std::int32_t FindOrAddNamedGroup(const char* name) = 0;
    // Appends the parameter to the group under the key: its id there, or -1 (and nothing changes)
    // without such a group or without a parameter.
    virtual std::int32_t AddParam(std::int32_t key, ParamC* param) = 0;

protected:
    ~ParamRegistry() = default;
};

}  // namespace Vesk
