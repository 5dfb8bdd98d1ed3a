#pragma once
// A group holding a list of parameters that it owns, saved as one chunk per parameter.

#include "kit/core/ParamGroupC.h"

#include <vector>

class ParamListGroupC : public ParamGroupC {
public:
    static ParamListGroupC* create_new(EffectPluginC* parent, const char* name, int32_t group_id);

    ParamListGroupC() = default;
    ParamListGroupC(EffectPluginC* parent, const char* name, int32_t group_id);
    // An undo clone: no parameters of its own until restore gives it its original's.
    explicit ParamListGroupC(ParamListGroupC* original) : ParamGroupC(original) {}
    // Releases the parameters, unless this is a clone.
    ~ParamListGroupC() override;

    PluginObjectC* create() override { return new ParamListGroupC(); }
    EditableC* create_from(EditableC* source) override;
    // Base copy, then each parameter copies the other group's parameter at the same index.
    void copy(EditableC* other) override;
    // Takes the other group's parameter pointers.
    void restore(EditableC* other) override;

    int32_t get_param_count() override { return static_cast<int32_t>(params_.size()); }
    ParamC* get_param(int32_t index) override;
    // Takes ownership and becomes the parameter's parent; the parameter keeps its id.
    void add_param(ParamC* param);
    ParamC* find_param(int32_t id) const;

    // Chunk 0x1000: the base part; then per parameter chunk 0x2000 + its id: type, then its data.
    uint32_t save(ChunkWriterC* writer) override;
    // Parameters are matched by id and type; chunks for others are skipped.
    uint32_t load(ChunkReaderC* reader) override;

private:
    std::vector<ParamC*> params_;
};
