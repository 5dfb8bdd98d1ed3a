#pragma once
// Little-endian bytes written by hand in tests, independent of the stream's own writer.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace Vesk::Fixture {

struct Bytes {
    std::vector<std::uint8_t> data;

    Bytes& I32(std::int32_t v) { return Raw(&v, 4); }
    Bytes& F32(float v) { return Raw(&v, 4); }
    Bytes& U8(std::uint8_t v) { return Raw(&v, 1); }
    Bytes& Str(std::string_view s) { I32(static_cast<std::int32_t>(s.size())); return Raw(s.data(), s.size()); }
    Bytes& Top() { return Str("Top Level"); }
    // Object part: type name, id, name, flag, controller id.
    Bytes& Obj(std::string_view type, std::int32_t id, std::string_view name = {}, std::uint8_t flag = 0,
               std::int32_t controller = 0)
    {
        return Str(type).I32(id).Str(name).U8(flag).I32(controller);
    }
    // Controller part after the Object part.
    Bytes& Ctl(std::int32_t repeat, float lo, float hi, float phase, float freq, std::int32_t object, std::int32_t next)
    {
        return I32(repeat).F32(lo).F32(hi).F32(phase).F32(freq).I32(object).I32(next);
    }
    // Test Thing part after the Object part: values, child, position, rotation (w, x, y, z).
    Bytes& Thing(std::vector<std::int32_t> values, std::int32_t child, std::vector<float> floats = {})
    {
        I32(static_cast<std::int32_t>(values.size()));
        for (std::int32_t v : values) I32(v);
        I32(child);
        floats.resize(7, 0.0f);
        for (float f : floats) F32(f);
        return *this;
    }
    Bytes& Raw(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const std::uint8_t*>(p);
        data.insert(data.end(), b, b + n);
        return *this;
    }
    std::int32_t Size() const { return static_cast<std::int32_t>(data.size()); }
};

}  // namespace Vesk::Fixture
