#pragma once

#include <cstdint>

// Names a plug-in class: two 32-bit words, stored first word first. The null key (0, 0) names no
// class; where a setting accepts a class it means "any".
class ClassKeyC
{
public:
    constexpr ClassKeyC() = default;
    constexpr ClassKeyC(uint32_t a, uint32_t b) : m_a(a), m_b(b) {}

    constexpr uint32_t get_a() const { return m_a; }
    constexpr uint32_t get_b() const { return m_b; }
    constexpr bool is_null() const { return m_a == 0 && m_b == 0; }

    constexpr bool operator==(const ClassKeyC&) const = default;

private:
    uint32_t m_a = 0;
    uint32_t m_b = 0;
};

// The category a class belongs to; also the interface kind asked of query_interface.
using ClassKindC = uint32_t;

constexpr ClassKindC CLASS_KIND_ANY = 0;
constexpr ClassKindC CLASS_KIND_EFFECT = 0x1000000;
constexpr ClassKindC CLASS_KIND_IMPORTABLE = 0x2000000;
constexpr ClassKindC CLASS_KIND_IMAGE_IMPORTABLE = 0x2000001;
constexpr ClassKindC CLASS_KIND_MAP_LIST_IMPORTABLE = 0x2020305;
constexpr ClassKindC CLASS_KIND_GRAPHICS_DEVICE = 0x3000001;
constexpr ClassKindC CLASS_KIND_VIEWPORT = 0x3000002;
constexpr ClassKindC CLASS_KIND_CGFX_PROVIDER = 0x10ABC000;

// The kit's OpenGL device driver.
constexpr ClassKeyC OPENGL_DEVICE_CLASS_ID(0, 10000);
