#pragma once

#include "kit/core/SegmentListC.h"

#include <cstdint>
#include <string>
#include <vector>

class ChunkReaderC;
class ChunkWriterC;
class EffectPluginC;

// One layer of a composition: its segments and its effects, which it owns. Effect 0 is drawn last.
class EffectLayerC
{
public:
    EffectLayerC() = default;
    ~EffectLayerC();

    EffectLayerC(const EffectLayerC&) = delete;
    EffectLayerC& operator=(const EffectLayerC&) = delete;

    SegmentListC* get_segments() { return &m_segments; }
    int32_t get_effect_count() const { return static_cast<int32_t>(m_effects.size()); }
    // Null outside 0 ... count - 1, and where an effect could not be made.
    EffectPluginC* get_effect(int32_t i) const;
    // Takes ownership; null keeps the place.
    void add_effect(EffectPluginC* effect);

    const char* get_name() const { return m_name.c_str(); }
    void set_name(const char* name);
    uint32_t get_flags() const { return m_flags; }
    void set_flags(uint32_t flags) { m_flags = flags; }

    // Inside the layer's chunk (see docs/document-format.md). Effects are made through the
    // reader's factory by class id.
    uint32_t save(ChunkWriterC* writer) const;
    uint32_t load(ChunkReaderC* reader);

private:
    std::string m_name;
    uint32_t m_flags = 0;
    SegmentListC m_segments;
    std::vector<EffectPluginC*> m_effects;
};
