#pragma once
// Base of every parameter group: a named, flagged set of parameters that an effect owns.

#include "kit/core/EditableC.h"

#include <cstdint>
#include <string>

class EffectPluginC;
class ParamC;

class ParamGroupC : public EditableC {
public:
    // Names are stored with at most this many characters.
    static constexpr size_t NAME_LIMIT = 255;

    ParamGroupC() = default;
    ParamGroupC(EffectPluginC* parent, int32_t group_id) : parent_(parent), group_id_(group_id) {}
    // An undo clone: the original's name, id, parent and flags.
    explicit ParamGroupC(ParamGroupC* original);

    const char* get_name() const { return name_.c_str(); }
    void set_name(const char* name) { name_ = name ? name : ""; }
    int32_t get_group_id() const { return group_id_; }
    EffectPluginC* get_parent() const { return parent_; }
    void set_parent(EffectPluginC* parent) { parent_ = parent; }
    // User-interface flags, kept with the document.
    uint32_t get_flags() const { return flags_; }
    void set_flags(uint32_t flags) { flags_ = flags; }

    virtual int32_t get_param_count() { return 0; }
    virtual ParamC* get_param(int32_t) { return nullptr; }
    // Called after a parameter of this group changed at the time; the base does nothing.
    virtual int32_t notify_change(int32_t /*param_id*/, int32_t /*time*/) { return 0; }

    // The base part, into the chunk the caller has open: name, then flags.
    uint32_t save(ChunkWriterC* writer) override;
    uint32_t load(ChunkReaderC* reader) override;
    // Name and flags.
    void copy(EditableC* other) override;

private:
    std::string name_;
    EffectPluginC* parent_ = nullptr;
    int32_t group_id_ = 0;
    uint32_t flags_ = 0;
};
