#pragma once

// The part both stock effects share: class identity, cloning, the box they cover and the plain
// little-endian fields of their saved parameters. Inline, as a module links nothing of the kit.

#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/EffectPluginC.h"
#include "kit/core/KitValueTypes.h"

template <class Derived>
class StockEffectC : public EffectPluginC
{
public:
    StockEffectC() = default;
    explicit StockEffectC(Derived* original) : EffectPluginC(original) {}

    PluginObjectC* create() override { return new Derived; }
    EditableC* create_from(EditableC* source) override
    {
        auto* from = dynamic_cast<Derived*>(source);
        if (!from)
            return nullptr;
        auto* clone = new Derived(from);
        clone->copy(from);
        return clone;
    }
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
    Rect2C m_box;
};

inline uint32_t write_rgba(ChunkWriterC* writer, const RgbaC& c)
{
    return writer->write_f32(c.r) | writer->write_f32(c.g) | writer->write_f32(c.b) | writer->write_f32(c.a);
}

inline uint32_t read_rgba(ChunkReaderC* reader, RgbaC& c)
{
    reader->read_f32(c.r);
    reader->read_f32(c.g);
    reader->read_f32(c.b);
    return reader->read_f32(c.a);
}
