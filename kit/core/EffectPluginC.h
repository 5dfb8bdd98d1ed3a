#pragma once

#include "kit/core/ClassKeyC.h"
#include "kit/core/EditableC.h"
#include "kit/core/KitValueTypes.h"
#include "kit/core/SegmentListC.h"

#include <cstdint>
#include <string>

class DeviceSetC;
class FileHandleC;
class ParamC;
class ParamGroupC;
class TimeBaseC;

// Base of every effect: a named object on a layer with its own segments. Operations are declared
// in the order of the kit's table.
class EffectPluginC : public EditableC
{
public:
    EffectPluginC();
    // The clone constructor for undo: the clone shares what the source owns.
    explicit EffectPluginC(EffectPluginC* original);

    // Base part: name, flags and segments.
    void copy(EditableC* other) override;
    void restore(EditableC* other) override;
    uint32_t save(ChunkWriterC* writer) override;
    uint32_t load(ChunkReaderC* reader) override;

    virtual int32_t get_group_count() { return 0; }
    virtual ParamGroupC* get_group(int32_t) { return nullptr; }
    virtual ClassKeyC get_class_id() const = 0;
    virtual const char* get_class_name() const = 0;
    virtual void set_default_file(int32_t, FileHandleC*) {}
    // 1 position, 2 rotation, 3 scale, 4 pivot; null when the effect has none.
    virtual ParamC* get_default_param(int32_t) { return nullptr; }
    virtual bool hit_test(const Vec2C&) { return false; }
    // The player calls this with reason 1 once the graphics device has started.
    virtual void initialize(int32_t, DeviceSetC*, TimeBaseC*) {}
    // Draws the effect at its local time in ticks.
    virtual void render(int32_t, DeviceSetC*, TimeBaseC*) {}
    virtual Rect2C get_bbox() { return Rect2C(); }
    virtual Xform2C get_transform() { return Xform2C(); }
    virtual SegmentListC* get_segments() { return &m_segments; }

    const char* get_name() const { return m_name.c_str(); }
    // Cut to 255 bytes, so every stored name loads again.
    void set_name(const char* name);
    uint32_t get_flags() const { return m_flags; }
    void set_flags(uint32_t flags) { m_flags = flags; }

private:
    std::string m_name;
    uint32_t m_flags = 0;
    SegmentListC m_segments;
};
