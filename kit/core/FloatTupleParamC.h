#pragma once
// Shared body of the float, 2D vector, 3D vector and colour parameters: one to four float
// components, each clamped into its range only where its min differs from its max.

#include "kit/core/ParamC.h"

class FloatTupleParamC : public ParamC {
public:
    static constexpr int MAX_COMPONENTS = 4;

    int get_component_count() const { return components_; }
    float get_step() const { return step_; }

protected:
    FloatTupleParamC(ParamGroupC* parent, const char* name, int id, int style, bool animatable, int components)
        : ParamC(parent, name, id, style, animatable), components_(components) {}
    explicit FloatTupleParamC(FloatTupleParamC* original)
        : ParamC(original), components_(original->components_) {}

    // Sets range and step, then the clamped value.
    void init(const float* value, const float* min, const float* max, float step);
    void get_components(int tick, float* out) const;
    void set_components(const float* v);
    const float* min_components() const { return min_; }
    const float* max_components() const { return max_; }
    void set_range(const float* min, const float* max);

private:
    void clamp(float* v) const;

    uint32_t write_value(ChunkWriterC* w) const override;
    bool read_value(kit_detail::ChunkBody& body, ChunkReaderC* reader) override;
    uint32_t write_extra(ChunkWriterC* w) const override;
    uint32_t read_extra(ChunkReaderC* reader, uint32_t id, uint32_t version) override;

protected:
    void copy_value(const ParamC& other) override;

private:

    int components_;
    float value_[MAX_COMPONENTS] = {};
    float min_[MAX_COMPONENTS] = {};
    float max_[MAX_COMPONENTS] = {};
    float step_ = 0.0f;
};
