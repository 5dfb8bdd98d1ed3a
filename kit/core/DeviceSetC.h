#pragma once

#include "kit/core/ClassKeyC.h"

#include <cstdint>
#include <vector>

class DeviceDriverC;

// The devices of a document. It owns them and releases them when destroyed.
class DeviceSetC
{
public:
    DeviceSetC() = default;
    ~DeviceSetC();

    DeviceSetC(const DeviceSetC&) = delete;
    DeviceSetC& operator=(const DeviceSetC&) = delete;

    // Takes ownership; a null driver is ignored.
    void add(DeviceDriverC* driver);
    int32_t get_count() const { return static_cast<int32_t>(m_drivers.size()); }
    // Null outside 0 ... count - 1.
    DeviceDriverC* get(int32_t i) const;
    // The first device of that kind, or null.
    DeviceDriverC* find_by_kind(ClassKindC kind) const;
    // The first device of that class, or null.
    DeviceDriverC* find_by_id(ClassKeyC id) const;

private:
    std::vector<DeviceDriverC*> m_drivers;
};
