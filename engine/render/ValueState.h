#pragma once
// The frame of the render states that carry only values. Each kind describes its fields once, in
// a table of descriptors; loading, saving, the disk size, the parameter ids and the field dump all
// walk that table, so the kinds differ in their tables alone.

#include "engine/render/RenderState.h"

#include <cstdint>
#include <span>

namespace Vesk {

struct StateField {
    // Stream widths: a flag 1 byte (0 or 1), an enumeration int32, a real float32, a colour
    // three float32.
    enum Kind : std::uint8_t { FLAG, ENUMERATION, REAL, COLOR };

    Kind kind;
    std::uint16_t offset;  // in the kind's field record
    std::int32_t paramId;
    const char* label;
    std::span<const char* const> names = {};  // an enumeration's text per value
};

class ValueState : public RenderState {
public:
    // Flags load as 1 whenever the stored byte is not 0; enumerations load unchecked, and a value
    // outside its names leaves its dump line empty.
    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetDiskUsed() const override;
    std::int32_t GetStateType() const override { return m_stateType; }

    std::span<const StateField> GetFieldTable() const { return m_fields; }

protected:
    // Registers every field's parameter id at its address in `record`.
    ValueState(std::int32_t stateType, std::span<const StateField> fields, void* record);
    ~ValueState() override = default;

private:
    std::uint8_t* FieldAt(const StateField& field) const { return m_record + field.offset; }

    std::int32_t m_stateType;
    std::span<const StateField> m_fields;
    std::uint8_t* m_record;
};

// A kind whose fields are the members of Record, a plain struct the descriptors point into.
template <class Record>
class ValueStateOf : public ValueState, public Record {
public:
    static const TypeRecord TYPE;  // one per kind
    const TypeRecord& GetType() const override { return TYPE; }
    std::int32_t GetMemoryUsed() const override { return MemoryAs<ValueStateOf>(); }

protected:
    ValueStateOf(std::int32_t stateType, std::span<const StateField> fields)
        : ValueState(stateType, fields, static_cast<Record*>(this))
    {
    }
};

}  // namespace Vesk
