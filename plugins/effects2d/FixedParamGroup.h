#pragma once

#include "kit/core/ParamC.h"
#include "kit/core/ParamGroupC.h"

#include <cstdint>
#include <vector>

// A parameter group whose constructor makes a fixed set of parameters, each kept in a chunk of its
// own id: the Render, Blur and Border groups. Parameters are held in field order and handed out
// by id; every chunk has version 2.
class FixedParamGroup : public ParamGroupC
{
public:
    static constexpr uint32_t CHUNK_BASE = 0x1000;
    static constexpr uint32_t VERSION = 2;

    // Releases the parameters in field order, unless this is a clone.
    ~FixedParamGroup() override;

    // The base part, then each parameter copies the other's parameter of the same field.
    void copy(EditableC* other) override;
    // Takes over the other's parameter pointers.
    void restore(EditableC* other) override;
    // Chunk 0x1000 with the base part, then one chunk per parameter in field order. No type word
    // goes before a parameter's data.
    uint32_t save(ChunkWriterC* writer) override;
    // Chunks are matched by id, whatever their order; another id or version is skipped.
    uint32_t load(ChunkReaderC* reader) override;

    int32_t get_param_count() override { return m_count; }
    // The parameter of that id; null for any other index (and in a clone before restore).
    ParamC* get_param(int32_t id) override;

protected:
    FixedParamGroup(EffectPluginC* parent, int32_t group_id, int32_t count);
    // An undo clone: no parameters of its own.
    FixedParamGroup(FixedParamGroup* original, int32_t count);

    // Adds the next field: a parameter made with this group as its parent, and its chunk id.
    template <class P>
    P* add(P* param, uint32_t chunk)
    {
        const size_t id = size_t(param->get_id());
        if (m_by_id.size() <= id)
            m_by_id.resize(id + 1, nullptr);
        m_by_id[id] = param;
        m_fields.push_back({param, chunk});
        return param;
    }
    // The parameter of that id, of the kind the caller knows it has.
    template <class P>
    P* param(int32_t id) const
    {
        return static_cast<P*>(id >= 0 && size_t(id) < m_by_id.size() ? m_by_id[size_t(id)] : nullptr);
    }
    bool has_params() const { return !m_fields.empty(); }
    // The value at the time of an int or float parameter of this group.
    int32_t ReadInt(int32_t id, int32_t time) const;
    float ReadFloat(int32_t id, int32_t time) const;

private:
    struct Field
    {
        ParamC* param;
        uint32_t chunk;
    };
    std::vector<Field> m_fields;
    std::vector<ParamC*> m_by_id;
    int32_t m_count;
};

// The creators every fixed group has: a new group with its parameters, made by the derived
// group's (parent, group id) constructor, and an undo clone with none.
template <class Derived, int32_t Count>
class FixedParamGroupOf : public FixedParamGroup
{
public:
    static constexpr int32_t PARAM_COUNT = Count;

    static Derived* Create(EffectPluginC* parent, int32_t group_id) { return new Derived(parent, group_id); }
    PluginObjectC* create() override { return new Derived(nullptr, 0); }
    EditableC* create_from(EditableC* source) override
    {
        auto* src = dynamic_cast<Derived*>(source);
        return src ? new Derived(src) : nullptr;
    }

protected:
    FixedParamGroupOf(EffectPluginC* parent, int32_t group_id) : FixedParamGroup(parent, group_id, Count) {}
    explicit FixedParamGroupOf(Derived* original) : FixedParamGroup(original, Count) {}
};
