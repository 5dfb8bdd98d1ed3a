/*
 * Creates text parameters and moves their string to and from a document.
 */
#include "kit/core/TextParamC.h"

#include "kit/core/ChunkWriterC.h"
#include "kit/core/ParamChunkIo.h"

TextParamC* TextParamC::create_new(ParamGroupC* parent, const char* name, const char* text, int id, int style)
{
    auto* p = new TextParamC(parent, name, id, style);
    // Going through set_text lets a null text become an empty string.
    p->set_text(text);
    return p;
}

PluginObjectC* TextParamC::create()
{
    return create_new(nullptr, "", "", 0, 1);
}

uint32_t TextParamC::write_value(ChunkWriterC* w) const
{
    return w->write_str(text_.c_str());
}

bool TextParamC::read_value(kit_detail::ChunkBody& body, ChunkReaderC*)
{
    return body.string(text_);
}
