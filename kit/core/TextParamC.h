/*
 * Holds a string of its own and fits it into ParamC by overriding the type, cloning and value
 * hooks. The constructors are private, so objects come from create_new, create or cloning.
 */
#pragma once
// A text parameter; it is never animated.

#include "kit/core/ParamC.h"

#include <string>

class TextParamC : public ParamC {
public:
    static TextParamC* create_new(ParamGroupC* parent, const char* name, const char* text, int id, int style);

    int get_type() const override { return TYPE_TEXT; }
    PluginObjectC* create() override;
    EditableC* create_from(EditableC* source) override { return clone_of<TextParamC>(source); }

    // The pointer is good only until the text next changes.
    const char* get_text() const { return text_.c_str(); }
    // Null is stored as an empty string.
    void set_text(const char* text) { text_ = text ? text : ""; }

private:
    friend class ParamC;
    TextParamC(ParamGroupC* parent, const char* name, int id, int style) : ParamC(parent, name, id, style, false) {}
    explicit TextParamC(TextParamC* original) : ParamC(original) {}

    uint32_t write_value(ChunkWriterC* w) const override;
    bool read_value(kit_detail::ChunkBody& body, ChunkReaderC* reader) override;
    // The cast is unchecked, so other must be a text parameter.
    void copy_value(const ParamC& other) override { text_ = static_cast<const TextParamC&>(other).text_; }

    std::string text_;
};
