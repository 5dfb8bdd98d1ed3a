/*
 * Holds the show-wide settings and the ordered list of layers as plain values and owned pointers.
 * The setters store what they are given without checking ranges. A new composition is usable at
 * once through the defaults below, and load replaces them with the document's values where a
 * matching header is found.
 */
#pragma once

#include "kit/core/EditableC.h"
#include "kit/core/KitValueTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class EffectLayerC;

// A document's show: the layout size, the tempo, the length and background, and its layers, which
// it owns. Layer 0 is drawn last, over the others.
class CompositionC : public EditableC
{
public:
    CompositionC();
    ~CompositionC() override;

    // Two copies would hold the same layer pointers and delete them twice.
    CompositionC(const CompositionC&) = delete;
    CompositionC& operator=(const CompositionC&) = delete;

    PluginObjectC* create() override { return new CompositionC(); }
    // A composition cannot be cloned, so callers get null here.
    EditableC* create_from(EditableC*) override { return nullptr; }
    uint32_t save(ChunkWriterC* writer) override;
    uint32_t load(ChunkReaderC* reader) override;
    // The loader passes 0 for flags.
    uint32_t load(ChunkReaderC* reader, uint32_t flags);

    int32_t get_width() const { return m_width; }
    int32_t get_height() const { return m_height; }
    double get_bpm() const { return m_bpm; }
    int32_t get_timing_a() const { return m_timing_a; }
    int32_t get_timing_b() const { return m_timing_b; }
    // In ticks.
    int32_t get_length() const { return m_length; }
    RgbaC get_background() const { return m_background; }
    const char* get_name() const { return m_name.c_str(); }

    void set_size(int32_t width, int32_t height);
    void set_tempo(double bpm, int32_t timing_a, int32_t timing_b);
    void set_length(int32_t ticks) { m_length = ticks; }
    void set_background(const RgbaC& colour) { m_background = colour; }
    void set_name(const char* name);

    int32_t get_layer_count() const { return static_cast<int32_t>(m_layers.size()); }
    // Null outside 0 ... count - 1.
    EffectLayerC* get_layer(int32_t i) const;
    // Takes ownership.
    void add_layer(EffectLayerC* layer);

private:
    // Deletes the layers and empties the list; used by the destructor and before each load.
    void clear_layers();

    int32_t m_width = 640;
    int32_t m_height = 480;
    double m_bpm = 120.0;
    int32_t m_timing_a = 4;
    int32_t m_timing_b = 4;
    int32_t m_length = 0;
    // Opaque black.
    RgbaC m_background{0.0f, 0.0f, 0.0f, 1.0f};
    std::string m_name;
    // Raw owning pointers, in index order. An entry may be null if add_layer was given null, so
    // check what get_layer returns even for an index in range.
    std::vector<EffectLayerC*> m_layers;
};
