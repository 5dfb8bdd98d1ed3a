#pragma once
// An integer parameter with an optional range and value labels (list parameters use -1,
// labelled "N/A", for "leave unchanged").

#include "kit/core/ParamC.h"

#include <string>
#include <vector>

class IntParamC : public ParamC {
public:
    static IntParamC* create_new(ParamGroupC* parent, const char* name, int value, int id, int style,
                                 bool animatable, int min, int max, int step);

    int get_type() const override { return TYPE_INT; }
    PluginObjectC* create() override;
    EditableC* create_from(EditableC* source) override { return clone_of<IntParamC>(source); }

    // A track value is truncated toward zero; the result is clamped when min differs from max.
    void get_val(int tick, int& value) const;
    void set_val(int tick, int value);  // sets the constant value

    int get_min() const { return min_; }
    int get_max() const { return max_; }
    int get_step() const { return step_; }
    void set_min_max(int min, int max);  // clamps the constant into the new range

    // One label per value, in the order added; a value labelled again takes the new text.
    void clear_labels() { labels_.clear(); }
    void add_label_text(int value, const char* text);
    int get_label_count() const { return static_cast<int>(labels_.size()); }
    int get_label_value(int index) const;          // 0 out of range
    const char* get_label_text(int index) const;   // "" out of range
    const char* find_label_text(int value) const;  // null when the value has no label

private:
    friend class ParamC;
    IntParamC(ParamGroupC* parent, const char* name, int id, int style, bool animatable)
        : ParamC(parent, name, id, style, animatable) {}
    explicit IntParamC(IntParamC* original) : ParamC(original) {}
    int clamp(int v) const;

    uint32_t write_value(ChunkWriterC* w) const override;
    bool read_value(kit_detail::ChunkBody& body, ChunkReaderC* reader) override;
    uint32_t write_extra(ChunkWriterC* w) const override;
    uint32_t read_extra(ChunkReaderC* reader, uint32_t id, uint32_t version) override;
    void copy_value(const ParamC& other) override;

    struct Label {
        int value;
        std::string text;
    };
    int value_ = 0;
    int min_ = 0, max_ = 0, step_ = 1;
    std::vector<Label> labels_;
};
