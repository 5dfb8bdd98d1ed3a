#pragma once

// The part both stock effects share: class identity, cloning, the box they cover, and their one
// parameter group, saved after the base part. Inline, as a module links nothing of the kit.

#include "kit/core/ChunkLoop.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/EffectPluginC.h"
#include "kit/core/KitValueTypes.h"
#include "kit/core/ParamListGroupC.h"

template <class Derived>
class StockEffectC : public EffectPluginC
{
public:
    // The chunk holding the parameter group, after the base part.
    static constexpr uint32_t CHUNK_PARAMS = 0x0100;
    static constexpr uint32_t PARAMS_VERSION = 1;

    StockEffectC() : m_group(ParamListGroupC::create_new(this, Derived::CLASS_NAME, 0)) {}
    // An undo clone shares its original's parameters.
    explicit StockEffectC(Derived* original) : EffectPluginC(original), m_group(original->m_group) {}
    ~StockEffectC() override
    {
        if (!get_original())
            m_group->release();
    }

    PluginObjectC* create() override { return new Derived; }
    EditableC* create_from(EditableC* source) override
    {
        auto* from = dynamic_cast<Derived*>(source);
        return from ? new Derived(from) : nullptr;
    }
    void copy(EditableC* other) override
    {
        EffectPluginC::copy(other);
        if (auto* from = dynamic_cast<Derived*>(other); from && from->m_group != m_group)
            m_group->copy(from->m_group);
    }
    uint32_t save(ChunkWriterC* writer) override
    {
        uint32_t result = EffectPluginC::save(writer);
        result |= writer->begin_chunk(CHUNK_PARAMS, PARAMS_VERSION);
        result |= m_group->save(writer);
        result |= writer->end_chunk();
        return result;
    }
    uint32_t load(ChunkReaderC* reader) override
    {
        uint32_t result = EffectPluginC::load(reader);
        if (result != IO_OK)
            return result;
        return read_chunks(reader, [this, reader](uint32_t id, uint32_t version) -> uint32_t {
            return id == CHUNK_PARAMS && version == PARAMS_VERSION ? m_group->load(reader) : IO_OK;
        });
    }

    int32_t get_group_count() override { return 1; }
    ParamGroupC* get_group(int32_t i) override { return i == 0 ? m_group : nullptr; }
    ClassKeyC get_class_id() const override { return Derived::CLASS_ID; }
    const char* get_class_name() const override { return Derived::CLASS_NAME; }
    bool hit_test(const Vec2C& p) override
    {
        return p.x >= m_box.min.x && p.x < m_box.max.x && p.y >= m_box.min.y && p.y < m_box.max.y;
    }
    // The layout rectangle the effect covered when it last drew.
    Rect2C get_bbox() override { return m_box; }
    Xform2C get_transform() override
    {
        Xform2C identity;
        identity.set_identity();
        return identity;
    }

protected:
    template <class Param>
    Param* param(int32_t id) const
    {
        return static_cast<Param*>(m_group->find_param(id));
    }

    ParamListGroupC* m_group;
    Rect2C m_box;
};
