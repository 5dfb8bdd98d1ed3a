#pragma once
// Base of the kit's parameters: an id, a parent group, a name, display style bits, flags, and an
// optional key track that animates the constant value.

#include "kit/core/ChunkStatus.h"
#include "kit/core/EditableC.h"

#include <string>

class KeyTrackC;
class ParamGroupC;

namespace kit_detail { class ChunkBody; }

class ParamC : public EditableC {
public:
    enum Type { TYPE_INT = 1, TYPE_FLOAT, TYPE_VECTOR2, TYPE_VECTOR3, TYPE_COLOR, TYPE_TEXT, TYPE_FILE };
    static constexpr int FLAG_DEFAULT = 0x80;
    static constexpr int FLAG_ANIMATED = 0x100;
    static constexpr int FLAG_ANIMATABLE = 0x200;

    // Releases the track, unless this is an undo clone sharing its original's.
    ~ParamC() override;

    // 1 int, 2 float, 3 2D vector, 4 3D vector, 5 colour, 6 text, 7 file; the numeric ones match
    // the key-track type that animates them.
    virtual int get_type() const = 0;

    int get_id() const { return id_; }
    void set_id(int id) { id_ = id; }
    ParamGroupC* get_parent() const { return parent_; }
    void set_parent(ParamGroupC* parent) { parent_ = parent; }
    const char* get_name() const { return name_.c_str(); }
    void set_name(const char* name) { name_ = name ? name : ""; }
    int get_style() const { return style_; }
    void set_style(int style) { style_ = style; }
    int get_flags() const { return flags_; }
    void set_flags(int flags) { flags_ = flags; }

    // The parameter owns its track; setting another releases the previous one.
    KeyTrackC* get_track() const { return track_; }
    void set_track(KeyTrackC* track);

    // Flags, value, range, labels and the track with all its keys. Name, id, style and parent
    // belong to whoever creates the parameter and are not part of its data.
    uint32_t save(ChunkWriterC* writer) override;
    uint32_t load(ChunkReaderC* reader) override;
    // Values, flags and a copy of the track, from a parameter of the same kind.
    void copy(EditableC* other) override;

protected:
    ParamC(ParamGroupC* parent, const char* name, int id, int style, bool animatable);
    // An undo clone: the original's settings, sharing its track.
    explicit ParamC(ParamC* original);

    // A clone of source made by P's clone constructor, or null when source is not a P.
    template <class P>
    static EditableC* clone_of(EditableC* source)
    {
        auto* src = dynamic_cast<P*>(source);
        if (!src)
            return nullptr;
        P* clone = new P(src);
        clone->copy_value(*src);
        return clone;
    }

    // True when reads go through the track: the animated flag is set and the track has keys.
    bool uses_track() const;

    // The value chunk's payload after the flags; read_value changes nothing unless all of it parsed.
    virtual uint32_t write_value(ChunkWriterC* w) const = 0;
    virtual bool read_value(kit_detail::ChunkBody& body, ChunkReaderC* reader) = 0;
    // Chunks of a kind's own (range, labels, file keys).
    virtual uint32_t write_extra(ChunkWriterC*) const { return IO_OK; }
    // IO_OK or an error for a chunk the kind reads; IO_END for one it does not know.
    virtual uint32_t read_extra(ChunkReaderC*, uint32_t /*id*/, uint32_t /*version*/) { return IO_END; }
    virtual void copy_value(const ParamC& other) = 0;

private:
    int id_;
    ParamGroupC* parent_;
    std::string name_;
    int style_;
    int flags_;
    KeyTrackC* track_ = nullptr;
};
