/*
 * Moves fixed-layout field values between a state's record, the stream and the field dump, driven
 * by a descriptor table. The constructor keeps the table and the record's address and registers
 * parameter ids; afterwards load, save, size and dump each walk the table in order and switch on a
 * field's kind to pick its type. Table order is therefore both stream order and dump order, and
 * Load must mirror Save.
 */
#include "engine/render/ValueState.h"

#include "engine/core/Formatters.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"

#include <cstring>

namespace Vesk {

namespace {

// Indexed by the enumerator's value, so the order must follow Kind: FLAG, ENUMERATION, REAL,
// COLOR.
constexpr std::uint32_t kFieldBytes[] = {1, 4, 4, 12};  // by StateField::Kind

// Copies bytes rather than casting the pointer, so T must match the member's real type and be
// trivially copyable.
template <class T>
T Get(const std::uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <class T>
void Put(std::uint8_t* at, const T& value)
{
    std::memcpy(at, &value, sizeof value);
}

}  // namespace

ValueState::ValueState(std::int32_t stateType, std::span<const StateField> fields, void* record)
    : m_stateType(stateType), m_fields(fields), m_record(static_cast<std::uint8_t*>(record))
{
    // The Record base is constructed after this one, so only addresses may be taken here; the
    // field values do not exist yet.
    for (const StateField& f : m_fields) AddParam(f.paramId, FieldAt(f), kFieldBytes[f.kind]);
}

void ValueState::Load(Stream& stream, StreamLink& link)
{
    RenderState::Load(stream, link);
    for (const StateField& f : m_fields) {
        std::uint8_t* at = FieldAt(f);
        switch (f.kind) {
        case StateField::FLAG: {
            std::uint8_t flag = 0;
            stream.Read(flag);
            *at = flag != 0 ? 1 : 0;
            break;
        }
        case StateField::ENUMERATION: {
            std::int32_t value = 0;
            stream.Read(value);
            Put(at, value);
            break;
        }
        case StateField::REAL: {
            float value = 0.0f;
            stream.Read(value);
            Put(at, value);
            break;
        }
        case StateField::COLOR: {
            ColorRGB value;
            stream.Read(value);
            Put(at, value);
            break;
        }
        }
    }
}

void ValueState::Save(Stream& stream) const
{
    RenderState::Save(stream);
    for (const StateField& f : m_fields) {
        const std::uint8_t* at = FieldAt(f);
        switch (f.kind) {
        case StateField::FLAG: stream.Write(*at); break;
        case StateField::ENUMERATION: stream.Write(Get<std::int32_t>(at)); break;
        case StateField::REAL: stream.Write(Get<float>(at)); break;
        case StateField::COLOR: stream.Write(Get<ColorRGB>(at)); break;
        }
    }
}

std::int32_t ValueState::GetDiskUsed() const
{
    std::int32_t bytes = RenderState::GetDiskUsed();
    // Counts streamed bytes, not the padded record: the alpha table adds 1 + 4 + 4 + 1 + 4 + 4 =
    // 18.
    for (const StateField& f : m_fields) bytes += static_cast<std::int32_t>(kFieldBytes[f.kind]);
    return bytes;
}

std::unique_ptr<StringTree> ValueState::DumpFields(bool expand)
{
    if (!expand) {
        // The qualified call bypasses virtual dispatch, so expanding this node later yields this
        // level's fields even if a subclass overrides DumpFields.
        return std::make_unique<StringTree>(
            *this, [](Object& o, bool e) { return static_cast<ValueState&>(o).ValueState::DumpFields(e); }, GetType());
    }
    const int lines = 1 + static_cast<int>(m_fields.size());
    auto tree = std::make_unique<StringTree>(lines, 1, 1, 1);
    tree->SetString(0, FormatObjectLabel(GetType(), GetName()));
    int line = 1;
    for (const StateField& f : m_fields) {
        const std::uint8_t* at = FieldAt(f);
        switch (f.kind) {
        case StateField::FLAG: tree->SetString(line, FormatBool(f.label, *at)); break;
        case StateField::REAL: tree->SetString(line, FormatFloat(f.label, Get<float>(at))); break;
        case StateField::COLOR: tree->SetString(line, FormatColorRGB(f.label, Get<ColorRGB>(at))); break;
        case StateField::ENUMERATION: {
            const std::int32_t value = Get<std::int32_t>(at);
            if (value >= 0 && static_cast<std::size_t>(value) < f.names.size())
                tree->SetString(line, FormatString(f.label, f.names[static_cast<std::size_t>(value)]));
            break;
        }
        }
        ++line;
    }
    tree->SetChild(0, StringTree::Collapsed<RenderState>(*this));
    return tree;
}

}  // namespace Vesk
