#pragma once
// The ordered key list a key track holds, with the modes that say what it gives before its first
// key and after its last. Key has an int32 `time`.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vesk {

template <class Key>
class KeyList {
public:
    std::int32_t GetKeyCount() const { return static_cast<std::int32_t>(m_keys.size()); }
    // Null out of range.
    Key* GetKey(std::int32_t index) const
    {
        return index < 0 || index >= GetKeyCount() ? nullptr : m_keys[static_cast<std::size_t>(index)].get();
    }
    // Takes the key out of the list and hands it to the caller; null out of range.
    std::unique_ptr<Key> RemoveKey(std::int32_t index)
    {
        if (!GetKey(index)) return nullptr;
        std::unique_ptr<Key> key = std::move(m_keys[static_cast<std::size_t>(index)]);
        m_keys.erase(m_keys.begin() + index);
        return key;
    }
    void SetBeforeMode(std::int32_t mode) { m_before = mode; }
    void SetAfterMode(std::int32_t mode) { m_after = mode; }
    std::int32_t GetBeforeMode() const { return m_before; }
    std::int32_t GetAfterMode() const { return m_after; }
    // 0 without keys.
    std::int32_t GetFirstTime() const { return m_keys.empty() ? 0 : m_keys.front()->time; }
    std::int32_t GetLastTime() const { return m_keys.empty() ? 0 : m_keys.back()->time; }
    // By time; keys at one time keep their order.
    void SortKeys()
    {
        std::stable_sort(m_keys.begin(), m_keys.end(), [](const auto& a, const auto& b) { return a->time < b->time; });
    }

protected:
    std::vector<std::unique_ptr<Key>> m_keys;
    std::int32_t m_before = 1;  // hold the end key
    std::int32_t m_after = 1;
};

}  // namespace Vesk
