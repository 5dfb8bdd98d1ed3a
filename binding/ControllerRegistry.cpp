#include "binding/ControllerRegistry.h"

#include "kit/core/ParamC.h"

#include <cstring>

namespace Vesk {

EngineParamGroup::EngineParamGroup(EffectPluginC* parent, const char* name, std::int32_t groupId)
    : ParamGroupC(parent, groupId)
{
    set_name(name);
}

EditableC* EngineParamGroup::create_from(EditableC* source)
{
    auto* group = dynamic_cast<EngineParamGroup*>(source);
    return group ? new EngineParamGroup(group->get_parent(), group->get_name(), group->get_group_id()) : nullptr;
}

ParamC* EngineParamGroup::get_param(int32_t index)
{
    return index < 0 || index >= get_param_count() ? nullptr : m_params[static_cast<std::size_t>(index)];
}

void EngineParamGroup::add_param(ParamC* param)
{
    if (param) m_params.push_back(param);
}

void EngineParamGroup::remove_param(int32_t index)
{
    if (index >= 0 && index < get_param_count()) m_params.erase(m_params.begin() + index);
}

std::int32_t ControllerRegistry::FindOrAddGroup(std::int32_t key, const char* name)
{
    auto& slot = m_groups[key];
    if (!slot) slot = std::make_unique<EngineParamGroup>(nullptr, name, GetCount() - 1);
    return key;
}

std::int32_t ControllerRegistry::FindOrAddNamedGroup(const char* name)
{
    if (!name) name = "?";
    for (auto it = m_groups.lower_bound(FIRST_NAMED_KEY); it != m_groups.end(); ++it)
        if (std::strcmp(it->second->get_name(), name) == 0) return it->first;
    const std::int32_t key = FIRST_NAMED_KEY + m_nameCounter++;
    return FindOrAddGroup(key, name);
}

EngineParamGroup* ControllerRegistry::Find(std::int32_t key) const
{
    auto it = m_groups.find(key);
    return it == m_groups.end() ? nullptr : it->second.get();
}

std::int32_t ControllerRegistry::AddParam(std::int32_t key, ParamC* param)
{
    EngineParamGroup* group = Find(key);
    if (!group || !param) return -1;
    const std::int32_t id = group->get_param_count();
    param->set_id(id);
    param->set_parent(group);
    group->add_param(param);
    return id;
}

ParamC* ControllerRegistry::GetParam(std::int32_t key, std::int32_t index) const
{
    EngineParamGroup* group = Find(key);
    return group ? group->get_param(index) : nullptr;
}

}  // namespace Vesk
