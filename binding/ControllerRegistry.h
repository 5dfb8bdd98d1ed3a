#pragma once
// The scene importer's table of engine parameter groups: one group per named engine object,
// holding the Duzoduda parameters that the object's controllers expose, under a numeric key. The
// player effect hands the groups out in the order of their names; the document keeps their flags.

#include "binding/EngineParamGroup.h"
#include "engine/core/ParamRegistry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class ChunkReaderC;
class ChunkWriterC;

namespace Vesk {

class ControllerRegistry : public ParamRegistry {
public:
    // Keys from here on are handed out by name.
    static constexpr std::int32_t FIRST_NAMED_KEY = 1000;

    // The key; a group of that name is made under it when it has none (not yet in the index).
    std::int32_t FindOrAddGroup(std::int32_t key, const char* name);
    // The key of the first group in table order (keys from 1000 on) with that name byte for byte,
    // else a new group under 1000 + the name counter, and the index is rebuilt.
    std::int32_t FindOrAddNamedGroup(const char* name) override;
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_groups.size()); }
    EngineParamGroup* Find(std::int32_t key) const;
    // The group under the i-th key of the index; null outside it.
    EngineParamGroup* GetByIndex(std::int32_t i) const;
    // Numbered by its place in the group, parented to it and appended: its id, or -1 (and
    // nothing changes) without such a group or without a parameter.
    std::int32_t AddParam(std::int32_t key, ParamC* param) override;
    // Null without the group or for an index that is negative or past its end.
    ParamC* GetParam(std::int32_t key, std::int32_t index) const;
    // Count (uint16), then each group's flags (uint32) in table order.
    std::uint32_t Save(ChunkWriterC& writer) const;
    // Gives the stored flags to the groups in table order, as many as both have; the status of
    // the last read.
    std::uint32_t Load(ChunkReaderC& reader);
    // Deletes every group; the name counter keeps counting and the index stays until rebuilt.
    void Clear() { m_groups.clear(); }
    // Every key, ordered by its group's name (byte order; an unnamed group sorts as "?").
    void RebuildIndex();

    void SetOwner(EffectPluginC* owner) { m_owner = owner; }
    EffectPluginC* GetOwner() const { return m_owner; }

    // The keys in the order of the linear-hashing table whose order documents keep: ascending
    // bucket, then ascending key, the hash of a key being the key XOR 0xDEADBEEF.
    std::vector<std::int32_t> TableOrder() const;

private:
    std::map<std::int32_t, std::unique_ptr<EngineParamGroup>> m_groups;
    std::vector<std::int32_t> m_index;
    std::uint16_t m_nameCounter = 0;
    EffectPluginC* m_owner = nullptr;
};

}  // namespace Vesk
