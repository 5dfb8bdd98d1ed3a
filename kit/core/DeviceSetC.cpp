/*
 * Keeps devices in the order they were added and searches them from the front, so with two devices
 * of one kind the one added first is found. Each is released once, when the set is destroyed.
 */
#include "kit/core/DeviceSetC.h"

#include "kit/core/DeviceDriverC.h"

#include <cstddef>

DeviceSetC::~DeviceSetC()
{
    for (DeviceDriverC* driver : m_drivers) {
        driver->release();
    }
}

void DeviceSetC::add(DeviceDriverC* driver)
{
    // The searches and the destructor use each entry without a null check and rely on this.
    if (driver != nullptr) {
        m_drivers.push_back(driver);
    }
}

DeviceDriverC* DeviceSetC::get(int32_t i) const
{
    return i >= 0 && i < get_count() ? m_drivers[size_t(i)] : nullptr;
}

DeviceDriverC* DeviceSetC::find_by_kind(ClassKindC kind) const
{
    for (DeviceDriverC* driver : m_drivers) {
        if (driver->get_class_kind() == kind) {
            return driver;
        }
    }
    return nullptr;
}

DeviceDriverC* DeviceSetC::find_by_id(ClassKeyC id) const
{
    for (DeviceDriverC* driver : m_drivers) {
        if (driver->get_class_id() == id) {
            return driver;
        }
    }
    return nullptr;
}
