/*
 * Streams an integer controller's raw keys, kind and labels, and moves values between the
 * parameter and the member. The int kind decides how the member is accessed: a boolean is a single
 * byte, and every other kind is a 32-bit integer. It also sets the parameter's style and labels,
 * so it should be set before the parameter is built or loaded. Labels are unique by value and keep
 * the order in which they were added.
 */
#include "binding/IntDudaController.h"

#include <algorithm>

namespace Vesk {

constinit const TypeRecord IntDudaController::TYPE("IntDudaController", &DudaController::TYPE);

void IntDudaController::Load(Stream& stream, StreamLink& link)
{
    DudaController::Load(stream, link);
    LoadRawKeys(stream);
    stream.Read(m_intKind);
    std::int32_t count = 0;
    // Each label takes at least 8 bytes, a 4-byte value and a 4-byte text length, which is the
    // record size given for checking the count.
    if (!stream.ReadCount(count, 8)) return;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t value = 0;
        std::string text;
        stream.Read(value);
        if (!stream.ReadString(text)) return;
        // AddLabel refuses a value that is already present, so the first text wins when the stream
        // repeats one, and labels held before the load also stay.
        AddLabel(value, text);
    }
}

void IntDudaController::Save(Stream& stream) const
{
    DudaController::Save(stream);
    SaveRawKeys(stream);
    stream.Write(m_intKind);
    stream.Write(static_cast<std::int32_t>(m_labels.size()));
    for (const auto& [value, text] : m_labels) {
        stream.Write(value);
        stream.WriteString(text);
    }
}

std::int32_t IntDudaController::GetDiskUsed() const
{
    std::int32_t labels = 0;
    for (const auto& label : m_labels) labels += 8 + static_cast<std::int32_t>(label.second.size());
    // The fixed 8 bytes are the int kind and the label count. Labels "Off" and "On" add (8 + 3) +
    // (8 + 2) = 21 more.
    return DudaController::GetDiskUsed() + RawKeyBlockSize() + 8 + labels;
}

bool IntDudaController::AddLabel(std::int32_t value, const std::string& text)
{
    if (std::any_of(m_labels.begin(), m_labels.end(), [&](const auto& label) { return label.first == value; })) return false;
    m_labels.emplace_back(value, text);
    return true;
}

std::string IntDudaController::GetLabelText(std::int32_t index) const
{
    return InRange(index) ? m_labels[static_cast<std::size_t>(index)].second : std::string();
}

std::int32_t IntDudaController::GetLabelValue(std::int32_t index) const
{
    return InRange(index) ? m_labels[static_cast<std::size_t>(index)].first : 0;
}

bool IntDudaController::RemoveLabel(std::int32_t index)
{
    if (!InRange(index)) return false;
    // Later labels move down by one, so indices obtained before the removal no longer match.
    m_labels.erase(m_labels.begin() + index);
    return true;
}

IntParamC* IntDudaController::MakeParam(const char* name) const
{
    return IntParamC::create_new(nullptr, name, 0, 0, 1, true, 0, 0, 1);
}

void IntDudaController::KeyTangents(const IntRawKey& key, float* in, float* out) const
{
    *in = key.inTangent;
    *out = key.outTangent;
}

void IntDudaController::SeedFromMember(IntParamC& param, Object& object)
{
    if (m_intKind == KIND_BOOLEAN) {
        // Seeding also normalises the object's own byte: a member holding 7 becomes 1, and the
        // parameter starts from that 1.
        if (std::uint8_t* member = object.FindParam<std::uint8_t>(GetParamId())) {
            *member = *member ? 1 : 0;
            param.set_val(0, *member);
        }
    } else if (const std::int32_t* member = object.FindParam<std::int32_t>(GetParamId())) {
        param.set_val(0, *member);
    }
}

void IntDudaController::WriteMember(const IntParamC& param, std::int32_t tick, Object& object)
{
    if (m_intKind == KIND_BOOLEAN) {
        if (std::uint8_t* member = object.FindParam<std::uint8_t>(GetParamId())) {
            // get_val fills an int while the member is one byte, so the value goes through a local
            // and is reduced to 0 or 1.
            int value = 0;
            param.get_val(tick, value);
            *member = value ? 1 : 0;
        }
    } else if (std::int32_t* member = object.FindParam<std::int32_t>(GetParamId())) {
        int value = 0;
        param.get_val(tick, value);
        *member = value;
    }
}

void IntDudaController::AfterBuild(IntParamC& param)
{
    // Shares the style choice with the document load, so built and loaded parameters look alike.
    PrepareLoadedParam(param);
    if (m_intKind == KIND_ENUMERATION) {
        // Clearing first leaves the parameter with exactly this controller's labels.
        param.clear_labels();
        for (const auto& [value, text] : m_labels) param.add_label_text(value, text.c_str());
    } else if (m_intKind == KIND_BOOLEAN) {
        param.clear_labels();
        param.add_label_text(0, "False");
        param.add_label_text(1, "True");
    }
}

void IntDudaController::PrepareLoadedParam(IntParamC& param)
{
    // Any other kind keeps the style the parameter already has, which is 1 from MakeParam.
    if (m_intKind == KIND_PLAIN) param.set_style(1);
    else if (m_intKind == KIND_ENUMERATION || m_intKind == KIND_BOOLEAN) param.set_style(2);
}

}  // namespace Vesk
