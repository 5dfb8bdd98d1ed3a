/*
 * Keeps parameter groups in a map by numeric key and offers them in two further orders: a computed
 * bucket order, used by the name lookup and the saved flags, and a list of keys sorted by name,
 * used by GetByIndex. That list is a snapshot: FindOrAddNamedGroup rebuilds it after adding a
 * group, whereas FindOrAddGroup and Clear leave it alone until RebuildIndex runs.
 */
#include "binding/ControllerRegistry.h"

#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/ParamC.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Vesk {

namespace {

// The name is dereferenced, so it must not be null; only an empty one is replaced.
const char* SortName(const EngineParamGroup& group)
{
    return *group.get_name() ? group.get_name() : "?";
}

}  // namespace

std::vector<std::int32_t> ControllerRegistry::TableOrder() const
{
    // n groups use b = ceil(n / 4) buckets (at least one) of a table of m, the smallest power of
    // two that is at least b and at least 2; a bucket past the used ones folds onto its lower half.
    const std::uint32_t n = static_cast<std::uint32_t>(m_groups.size());
    const std::uint32_t used = std::max(1u, (n + 3) / 4);
    const std::uint32_t size = std::max(2u, std::bit_ceil(used));
    auto bucket = [&](std::int32_t key) {
        // Nine groups give used = 3 and size = 4. Key 1000 ends in the bits 1000, and XOR with
        // 1111 leaves 0111, which is 3 modulo 4; that is past the used buckets and folds to 3 - 2
        // = 1.
        const std::uint32_t b = (static_cast<std::uint32_t>(key) ^ 0xDEADBEEFu) % size;
        return b >= used ? b - size / 2 : b;
    };
    std::vector<std::int32_t> keys;
    keys.reserve(m_groups.size());
    for (const auto& entry : m_groups) keys.push_back(entry.first);
    // The map yields ascending keys and the sort is stable, so keys within a bucket stay
    // ascending.
    std::stable_sort(keys.begin(), keys.end(), [&](std::int32_t a, std::int32_t b) { return bucket(a) < bucket(b); });
    return keys;
}

std::int32_t ControllerRegistry::FindOrAddGroup(std::int32_t key, const char* name)
{
    // An existing group keeps its name and the one passed is ignored. The count is taken before
    // the insertion, so the first group receives 0.
    if (!m_groups.contains(key)) m_groups.emplace(key, std::make_unique<EngineParamGroup>(m_owner, name, GetCount()));
    return key;
}

std::int32_t ControllerRegistry::FindOrAddNamedGroup(const char* name)
{
    if (!name) name = "?";
    for (std::int32_t key : TableOrder())
        if (key >= FIRST_NAMED_KEY && std::strcmp(m_groups.at(key)->get_name(), name) == 0) return key;
    const std::int32_t key = FIRST_NAMED_KEY + m_nameCounter++;
    FindOrAddGroup(key, name);
    RebuildIndex();
    return key;
}

EngineParamGroup* ControllerRegistry::Find(std::int32_t key) const
{
    auto it = m_groups.find(key);
    return it == m_groups.end() ? nullptr : it->second.get();
}

EngineParamGroup* ControllerRegistry::GetByIndex(std::int32_t i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= m_index.size()) return nullptr;
    // The index can still list keys that Clear removed; Find returns null for those.
    return Find(m_index[static_cast<std::size_t>(i)]);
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

std::uint32_t ControllerRegistry::Save(ChunkWriterC& writer) const
{
    const std::uint16_t count = static_cast<std::uint16_t>(m_groups.size());
    std::uint32_t status = writer.write(&count, sizeof count);
    // No key is written with the flags, so Load can match them by position only, which needs the
    // same set of keys on both sides.
    for (std::int32_t key : TableOrder()) status |= writer.write_u32(m_groups.at(key)->get_flags());
    return status;
}

std::uint32_t ControllerRegistry::Load(ChunkReaderC& reader)
{
    std::uint16_t count = 0;
    std::uint32_t status = reader.read(&count, sizeof count);
    const std::vector<std::int32_t> order = TableOrder();
    // With 5 stored flags and 3 groups, three are read and two stay unread. A failed read ends the
    // loop with the earlier groups already changed.
    for (std::size_t i = 0; status == IO_OK && i < std::min<std::size_t>(count, order.size()); ++i) {
        std::uint32_t flags = 0;
        status = reader.read_u32(flags);
        if (status == IO_OK) m_groups.at(order[i])->set_flags(flags);
    }
    return status;
}

void ControllerRegistry::RebuildIndex()
{
    m_index.clear();
    for (const auto& entry : m_groups) m_index.push_back(entry.first);
    // Groups with equal names stay in ascending key order.
    std::stable_sort(m_index.begin(), m_index.end(), [&](std::int32_t a, std::int32_t b) {
        return std::strcmp(SortName(*m_groups.at(a)), SortName(*m_groups.at(b))) < 0;
    });
}

}  // namespace Vesk
