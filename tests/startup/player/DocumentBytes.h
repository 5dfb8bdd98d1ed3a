#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Hand-made document bytes, for cases no well-behaved writer would produce.
class DocumentBytes
{
public:
    DocumentBytes& raw(const std::string& text)
    {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    DocumentBytes& signature() { return raw("VOVAV|DUZODUDA"); }
    DocumentBytes& u16(uint32_t v)
    {
        m_bytes.push_back(uint8_t(v));
        m_bytes.push_back(uint8_t(v >> 8));
        return *this;
    }
    DocumentBytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    DocumentBytes& str(const std::string& text) { return u16(uint32_t(text.size())).raw(text); }
    // A header whose size field says exactly what it is told, right or wrong.
    DocumentBytes& header(uint32_t id, uint32_t version, uint32_t size) { return u32(id).u32(version).u32(size); }
    DocumentBytes& fill(size_t count, uint8_t value = 0)
    {
        m_bytes.insert(m_bytes.end(), count, value);
        return *this;
    }

    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
};
