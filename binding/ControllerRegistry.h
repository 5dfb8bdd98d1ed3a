#pragma once
// The scene importer's table of engine parameter groups: one group per named engine object,
// holding the Duzoduda parameters that the object exposes. Only the part the engine's objects
// call while they expose their parameters is here so far; the player's index, the table's saved
// flags and its visiting order come with the scene plug-in.

#include "engine/core/ParamRegistry.h"
#include "kit/core/ParamGroupC.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Vesk {

// A parameter group over parameters owned elsewhere: it lists them and never releases them.
class EngineParamGroup : public ParamGroupC {
public:
    EngineParamGroup(EffectPluginC* parent, const char* name, std::int32_t groupId);

    PluginObjectC* create() override { return new EngineParamGroup(nullptr, "", 0); }
    EditableC* create_from(EditableC* source) override;
    int32_t get_param_count() override { return static_cast<int32_t>(m_params.size()); }
    ParamC* get_param(int32_t index) override;
    int32_t notify_change(int32_t, int32_t) override { return 0; }

    // A null parameter is ignored.
    void add_param(ParamC* param);
    void remove_param(int32_t index);

private:
    std::vector<ParamC*> m_params;
};

class ControllerRegistry : public ParamRegistry {
public:
    // Keys from here on are handed out by name.
    static constexpr std::int32_t FIRST_NAMED_KEY = 1000;

    // The group under the key, made with that name when there is none.
    std::int32_t FindOrAddGroup(std::int32_t key, const char* name);
    // The key of the named group (keys from 1000 on only), made under the next such key when there
    // is none. A null name stands for "?", as for unnamed objects.
    std::int32_t FindOrAddNamedGroup(const char* name) override;
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_groups.size()); }
    EngineParamGroup* Find(std::int32_t key) const;
    // Appends the parameter to the group under the key, numbered by its place there: its id, or
    // -1 (and nothing changes) without such a group or without a parameter.
    std::int32_t AddParam(std::int32_t key, ParamC* param) override;
    // Null without the group or outside its parameters.
    ParamC* GetParam(std::int32_t key, std::int32_t index) const;
    // Deletes every group; the name counter keeps counting.
    void Clear() { m_groups.clear(); }

private:
    std::map<std::int32_t, std::unique_ptr<EngineParamGroup>> m_groups;
    std::uint16_t m_nameCounter = 0;
};

}  // namespace Vesk
