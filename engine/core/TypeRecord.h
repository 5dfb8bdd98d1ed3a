#pragma once
// One static record per engine class: its stream and dump name and the record of its base.

#include <cstddef>
#include <string_view>

namespace Vesk {

class TypeRecord {
public:
    // Built at compile time so that records never depend on static-initialisation order.
    constexpr TypeRecord(std::string_view className, const TypeRecord* base) : m_base(base)
    {
        constexpr std::string_view prefix = "Wml";
        if (prefix.size() + className.size() >= sizeof m_name) throw "type name too long";  // compile error in constinit
        std::size_t n = 0;
        for (char c : prefix) m_name[n++] = c;
        for (std::size_t i = 0; i < className.size(); ++i)
            m_name[n++] = className[i];
        m_name[n] = '\0';
        m_length = n;
    }
    TypeRecord(const TypeRecord&) = delete;
    TypeRecord& operator=(const TypeRecord&) = delete;

    const TypeRecord* GetBase() const { return m_base; }
    const char* GetName() const { return m_name; }
    std::string_view GetNameView() const { return {m_name, m_length}; }

    // True when this record is `other` or one of its descendants.
    bool IsDerivedFrom(const TypeRecord& other) const
    {
        for (const TypeRecord* r = this; r; r = r->m_base)
            if (r == &other) return true;
        return false;
    }

private:
    const TypeRecord* m_base;
    char m_name[64] = {};
    std::size_t m_length = 0;
};

}  // namespace Vesk
