#pragma once
// Keyed animation of one to four float components: hold, linear and smooth (Kochanek-Bartels)
// keys, with explicit tangents and four out-of-range modes.

#include "kit/core/PluginObjectC.h"

#include <cstdint>
#include <memory>
#include <vector>

class ChunkWriterC;
namespace kit_detail { class ChunkBody; }

class TrackKeyC {
public:
    static constexpr int MAX_COMPONENTS = 4;
    // Key kinds; a key with none of these bits is linear.
    static constexpr int FLAG_LINEAR = 2;
    static constexpr int FLAG_SMOOTH = 4;
    static constexpr int FLAG_HOLD = 8;

    int get_time() const { return time_; }
    void set_time(int tick) { time_ = tick; }  // call KeyTrackC::sort_keys afterwards
    int get_flags() const { return flags_; }
    void set_flags(int flags) { flags_ = flags; }

    float get_ease_in() const { return ease_in_; }
    float get_ease_out() const { return ease_out_; }
    float get_tens() const { return tens_; }
    float get_cont() const { return cont_; }
    float get_bias() const { return bias_; }
    void set_ease_in(float v) { ease_in_ = v; }
    void set_ease_out(float v) { ease_out_ = v; }
    void set_tens(float v) { tens_ = v; }
    void set_cont(float v) { cont_ = v; }
    void set_bias(float v) { bias_ = v; }

    // Each takes and gives the track's component count of floats.
    const float* get_value() const { return value_; }
    const float* get_in_tan() const { return in_tan_; }
    const float* get_out_tan() const { return out_tan_; }
    void set_value(const float* v);
    // A tangent set here is explicit: KeyTrackC::prepare keeps it from then on.
    void set_in_tan(const float* v);
    void set_out_tan(const float* v);
    bool has_explicit_in_tan() const { return explicit_in_; }
    bool has_explicit_out_tan() const { return explicit_out_; }

    int get_component_count() const { return components_; }

private:
    friend class KeyTrackC;
    TrackKeyC(int components, int tick) : components_(components), time_(tick) {}

    int components_;
    int time_;
    int flags_ = 0;
    float ease_in_ = 0.0f, ease_out_ = 0.0f, tens_ = 0.0f, cont_ = 0.0f, bias_ = 0.0f;
    float value_[MAX_COMPONENTS] = {};
    float in_tan_[MAX_COMPONENTS] = {};
    float out_tan_[MAX_COMPONENTS] = {};
    bool explicit_in_ = false, explicit_out_ = false;
};

class KeyTrackC : public PluginObjectC {
public:
    // Track types and their component counts: 1 int (1), 2 float (1), 3 2D vector (2),
    // 4 3D vector (3), 5 colour (4).
    enum Type { TYPE_INT = 1, TYPE_FLOAT, TYPE_VECTOR2, TYPE_VECTOR3, TYPE_COLOR };
    // Out-of-range modes: 0 and 1 hold the end key, 2 repeats the key span, 3 repeats it with the
    // end tangents computed as if the track were closed.
    enum Mode { MODE_CONSTANT = 0, MODE_HOLD = 1, MODE_REPEAT = 2, MODE_LOOP = 3 };

    // An empty track with both modes 1; null for a type outside 1..5.
    static KeyTrackC* create_new(int type);
    static int component_count(int type);

    ~KeyTrackC() override;
    // An empty track of the same type.
    PluginObjectC* create() override { return new KeyTrackC(type_, components_); }
    KeyTrackC* clone() const;

    int get_type() const { return type_; }
    int get_component_count() const { return components_; }
    int get_before_mode() const { return before_; }
    int get_after_mode() const { return after_; }
    void set_before_mode(int mode) { before_ = mode; }
    void set_after_mode(int mode) { after_ = mode; }

    // A new key at the tick, placed after any key of the same tick; the pointer stays valid until
    // the key is deleted or the track released.
    TrackKeyC* add_key(int tick);
    TrackKeyC* get_key(int index) const;  // null out of range
    int get_key_count() const { return static_cast<int>(keys_.size()); }
    bool del_key(int index);
    void sort_keys();
    // Tension-continuity-bias tangents for every tangent not set explicitly.
    void prepare();

    // The value at the tick into out[0 .. component count); zero without keys.
    void evaluate(int tick, float* out) const;

    // Type, modes and every field of every key, into the chunk the writer has open.
    uint32_t write(ChunkWriterC* writer) const;
    // A new track from a body that write produced; null when the body is short or corrupt.
    // Tangents come back as saved, so no prepare is needed.
    static KeyTrackC* read(kit_detail::ChunkBody& body);

private:
    KeyTrackC(int type, int components) : type_(type), components_(components) {}
    void compute_tangents(int index);

    int type_;
    int components_;
    int before_ = MODE_HOLD;
    int after_ = MODE_HOLD;
    std::vector<std::unique_ptr<TrackKeyC>> keys_;
};

// The segment parameter u in [0, 1] eased by the earlier key's ease out a and the later key's
// ease in b.
float kit_ease(float u, float a, float b);
