#pragma once
// The stream record, its disk size and the field dump of an effect class, all from one list of
// the members it streams. A class names its members once, in record order:
//   template <class Self, class Visit>
//   static void VisitRecord(Self& self, Visit visit) { visit(self.m_a); visit(self.m_b); }
// and RecordedEffect gives its Load, Save and sizes; where the ids follow the record, its
// parameter registration is one line too.

#include "engine/core/Formatters.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "engine/effects/EffectState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vesk {

// The streamed members entered in the parameter map under ids from `first` up, in record order.
template <class T>
void RegisterRecordParams(T& self, std::int32_t first = EffectState::PARAM_FIRST)
{
    T::VisitRecord(self, [&self, &first](auto& field) { self.AddParam(first++, &field); });
}

template <class T>
void LoadRecord(Stream& stream, T& self)
{
    T::VisitRecord(self, [&stream](auto& field) { stream.Read(field); });
}

template <class T>
void SaveRecord(Stream& stream, const T& self)
{
    T::VisitRecord(self, [&stream](const auto& field) { stream.Write(field); });
}

template <class T>
std::int32_t RecordSize(const T& self)
{
    std::int32_t size = 0;
    T::VisitRecord(self, [&size](const auto& field) { size += static_cast<std::int32_t>(sizeof(field)); });
    return size;
}

// An effect whose stream record is its VisitRecord list: its Load, Save, disk size and memory
// size follow from it.
template <class T>
class RecordedEffect : public EffectState {
public:
    void Load(Stream& stream, StreamLink& link) override
    {
        EffectState::Load(stream, link);
        LoadRecord(stream, static_cast<T&>(*this));
    }
    void Save(Stream& stream) const override
    {
        EffectState::Save(stream);
        SaveRecord(stream, static_cast<const T&>(*this));
    }
    std::int32_t GetDiskUsed() const override
    {
        return EffectState::GetDiskUsed() + RecordSize(static_cast<const T&>(*this));
    }
    std::int32_t GetMemoryUsed() const override { return this->template MemoryAs<T>(); }

protected:
    RecordedEffect() = default;
    ~RecordedEffect() override = default;
};

// The label line, the lines `values` gives, and the EffectState part as the lazy child.
template <class T, class Values>
std::unique_ptr<StringTree> DumpEffect(T& self, bool expand, Values values)
{
    if (!expand) return StringTree::Collapsed<T>(self);
    const std::vector<std::string> lines = values();
    auto tree = std::make_unique<StringTree>(1 + static_cast<int>(lines.size()), 1, 1, 1);
    tree->SetString(0, FormatObjectLabel(T::TYPE, self.GetName()));
    for (std::size_t i = 0; i < lines.size(); ++i) tree->SetString(static_cast<int>(i + 1), lines[i]);
    tree->SetChild(0, StringTree::Collapsed<EffectState>(self));
    return tree;
}

template <class T>
std::unique_ptr<StringTree> DumpEffect(T& self, bool expand)
{
    return DumpEffect(self, expand, [] { return std::vector<std::string>(); });
}

}  // namespace Vesk
