#pragma once
// The frame shared by the Duda controllers that own raw keys and one Duzoduda parameter: the
// scene stream brings the raw keys (seconds, engine units); a scene-file import resamples them
// onto the document's tick grid into the parameter's key track; a document load reads the
// parameter back instead. Each frame the parameter's value at the frame's tick goes into the member.
// A class supplies its record, parameter and conversions through the hooks at the end.

#include "binding/DudaController.h"
#include "binding/TickGrid.h"
#include "engine/core/DudaRenderContext.h"
#include "engine/core/Formatters.h"
#include "engine/core/ParamRegistry.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "kit/core/KeyTrackC.h"
#include "kit/core/ParamC.h"

#include <memory>
#include <span>
#include <vector>

namespace Vesk {

// A raw-key array in the stream: its count, then the records byte for byte. Null when the count
// does not fit in the bytes left (the stream has failed then).
template <class Key>
std::unique_ptr<std::vector<Key>> ReadRawKeyArray(Stream& stream)
{
    std::int32_t count = 0;
    if (!stream.ReadCount(count, sizeof(Key))) return nullptr;
    auto keys = std::make_unique<std::vector<Key>>(static_cast<std::size_t>(count));
    if (count > 0 && !stream.ReadBytes(keys->data(), sizeof(Key) * keys->size())) return nullptr;
    return keys;
}
template <class Key>
void WriteRawKeyArray(Stream& stream, const std::vector<Key>& keys)
{
    stream.Write(static_cast<std::int32_t>(keys.size()));
    if (!keys.empty()) stream.WriteBytes(keys.data(), sizeof(Key) * keys.size());
}
template <class Key>
std::int32_t RawKeyArraySize(const std::vector<Key>& keys)
{
    return 4 + static_cast<std::int32_t>(sizeof(Key) * keys.size());
}
// The bytes the array holds in memory. Records of variable size specialise all four.
template <class Key>
std::size_t RawKeyArrayBytes(const std::vector<Key>& keys)
{
    return sizeof(Key) * keys.size();
}

// How raw keys become the keys of a kit track: the key flags follow `flagType` (0 hold, 2 or 3
// smooth, else linear); a `keyType` of 2 sets the keys' ease, tension, continuity and bias, one
// of 3 their own tangents after the track's prepare. Modes outside 0-3 leave the track's own.
struct KitTrackShape {
    int trackType = KeyTrackC::TYPE_FLOAT;
    std::int32_t flagType = DudaController::KEY_LINEAR;
    std::int32_t keyType = DudaController::KEY_LINEAR;
    std::int32_t ortBefore = 0;
    std::int32_t ortAfter = 0;
};

// A new track of the raw keys resampled on the document's grid; `value(key, out)` and
// `tangents(key, in, out)` give the document's components of a record.
template <class Key, class ValueFn, class TangentFn>
KeyTrackC* BuildKitTrack(const TimeBaseC& timeBase, std::span<const Key> raw, const KitTrackShape& shape, ValueFn value,
                         TangentFn tangents)
{
    KeyTrackC* track = KeyTrackC::create_new(shape.trackType);
    const int flags = shape.flagType == DudaController::KEY_HOLD ? TrackKeyC::FLAG_HOLD
                      : shape.flagType == DudaController::KEY_SMOOTH || shape.flagType == DudaController::KEY_TANGENTS
                          ? TrackKeyC::FLAG_SMOOTH
                          : TrackKeyC::FLAG_LINEAR;
    if (shape.ortBefore >= 0 && shape.ortBefore <= 3) track->set_before_mode(shape.ortBefore);
    if (shape.ortAfter >= 0 && shape.ortAfter <= 3) track->set_after_mode(shape.ortAfter);

    const auto samples = ResampleOnGrid(timeBase, raw);
    float components[TrackKeyC::MAX_COMPONENTS] = {};
    for (const auto& [tick, r] : samples) {
        TrackKeyC* key = track->add_key(tick);
        key->set_flags(flags);
        if (shape.keyType == DudaController::KEY_SMOOTH) {
            key->set_ease_in(r.easeIn);
            key->set_ease_out(r.easeOut);
            key->set_bias(r.bias);
            key->set_cont(r.continuity);
            key->set_tens(r.tension);
        }
        value(r, components);
        key->set_value(components);
    }
    track->sort_keys();
    track->prepare();
    if (shape.keyType == DudaController::KEY_TANGENTS) {
        float in[TrackKeyC::MAX_COMPONENTS] = {}, out[TrackKeyC::MAX_COMPONENTS] = {};
        for (std::size_t i = 0; i < samples.size(); ++i) {
            tangents(samples[i].second, in, out);
            TrackKeyC* key = track->get_key(static_cast<int>(i));
            key->set_in_tan(in);
            key->set_out_tan(out);
        }
    }
    return track;
}

// Hands the parameter its track with the animated flags when the track has keys; else the track
// is released and the parameter keeps its constant.
inline void AttachKitTrack(ParamC& param, KeyTrackC* track)
{
    if (track->get_key_count() > 0) {
        param.set_track(track);
        param.set_flags(ParamC::FLAG_DEFAULT | ParamC::FLAG_ANIMATED | ParamC::FLAG_ANIMATABLE);
    } else {
        track->release();
    }
}

// The raw keys that a Duda controller reads with the scene stream and builds its animated value
// from: the stream block, its size and the time range they span.
template <class Key>
class RawKeyDudaController : public DudaController {
public:
    using RawKeys = std::vector<Key>;

    void Load(Stream& stream, StreamLink& link) override
    {
        DudaController::Load(stream, link);
        LoadRawKeys(stream);
    }
    void Save(Stream& stream) const override
    {
        DudaController::Save(stream);
        SaveRawKeys(stream);
    }
    std::int32_t GetDiskUsed() const override { return DudaController::GetDiskUsed() + RawKeyBlockSize(); }

    void RecomputeTimeRange() override
    {
        float lo = 0.0f, hi = 0.0f;
        if (m_rawKeys && !m_rawKeys->empty()) {
            lo = hi = m_rawKeys->front().time;
            for (const Key& key : *m_rawKeys) lo = std::min(lo, key.time), hi = std::max(hi, key.time);
        }
        SetMinTime(lo);
        SetMaxTime(hi);
    }

    RawKeys* GetRawKeys() const { return m_rawKeys.get(); }
    void SetRawKeys(std::unique_ptr<RawKeys> keys) { m_rawKeys = std::move(keys); }
    virtual bool QueryExtra() const { return false; }

protected:
    RawKeyDudaController() = default;

    // Flag byte (1 when there is an array, even an empty one), then count and records.
    void LoadRawKeys(Stream& stream)
    {
        std::uint8_t present = 0;
        stream.Read(present);
        if (!present) return;
        if (auto keys = ReadRawKeyArray<Key>(stream)) m_rawKeys = std::move(keys);
    }
    void SaveRawKeys(Stream& stream) const
    {
        stream.Write(static_cast<std::uint8_t>(m_rawKeys ? 1 : 0));
        if (m_rawKeys) WriteRawKeyArray(stream, *m_rawKeys);
    }
    std::int32_t RawKeyBlockSize() const { return m_rawKeys ? 1 + RawKeyArraySize(*m_rawKeys) : 1; }
    std::size_t RawKeyBytes() const { return m_rawKeys ? RawKeyArrayBytes(*m_rawKeys) : 0; }
    std::int32_t RawKeyCount() const { return m_rawKeys ? static_cast<std::int32_t>(m_rawKeys->size()) : 0; }
    const char* OwnName() const { return GetName() ? GetName() : "?"; }
    // The dump the controllers with raw keys share: the label of `type`, the raw key count and
    // the count of the keys built, over the Duda controller part.
    std::unique_ptr<StringTree> DumpKeyCounts(const TypeRecord& type, std::int32_t builtKeys)
    {
        auto tree = std::make_unique<StringTree>(3, 1, 1, 1);
        tree->SetString(0, FormatObjectLabel(type, GetName()));
        tree->SetString(1, FormatInt("raw key count =", RawKeyCount()));
        tree->SetString(2, FormatInt("duda key count =", builtKeys));
        tree->SetChild(0, StringTree::Collapsed<DudaController>(*this));
        return tree;
    }
    // Builds the animated value when the flag byte is set and raw keys are there: 1 (keys kept)
    // when the build fails, else 0 and the raw keys are dropped.
    std::int32_t BuildOnce(const std::function<bool()>& build)
    {
        if (!GetFlag() || !m_rawKeys) return 0;
        if (!build()) return 1;
        m_rawKeys.reset();
        return 0;
    }
    // The grid ticks of the raw times, with the raw keys resampled at each.
    std::vector<std::pair<std::int32_t, Key>> ResampleOnGrid(const TimeBaseC& timeBase) const
    {
        return Vesk::ResampleOnGrid(timeBase, std::span<const Key>(*m_rawKeys));
    }

private:
    std::unique_ptr<RawKeys> m_rawKeys;
};

template <class Key, class Param>
class KeyedDudaController : public RawKeyDudaController<Key> {
    using Base = RawKeyDudaController<Key>;

public:
    using DudaController::GetFlag;
    using DudaController::GetName;
    using DudaController::GetObject;
    using DudaController::GetType;

    std::unique_ptr<StringTree> DumpFields(bool expand) override
    {
        if (!expand) {
            return std::make_unique<StringTree>(
                *this, [](Object& o, bool e) { return static_cast<KeyedDudaController&>(o).KeyedDudaController::DumpFields(e); },
                GetType());
        }
        const KeyTrackC* track = m_param ? m_param->get_track() : nullptr;
        return this->DumpKeyCounts(GetType(), track ? track->get_key_count() : 0);
    }

    std::int32_t SaveDudaState(ChunkWriterC& writer) override
    {
        if (!m_param) return this->SaveStateChunk(writer, nullptr);
        return this->SaveStateChunk(writer, [&] { return m_param->save(&writer); });
    }
    std::int32_t LoadDudaState(ChunkReaderC& reader) override
    {
        return this->LoadStateChunk(reader, [&] { ReleaseParam(); }, [&] {
            m_param = MakeParam(this->OwnName());
            PrepareLoadedParam(*m_param);
            return m_param->load(&reader);
        });
    }
    std::int32_t InitDudaState(DudaRenderContext*) override
    {
        return this->BuildOnce([this] { return BuildDudaParam(); });
    }
    void ExposeFileParams(DudaRenderContext*) override {}
    // Offers the parameter to the group of the controlled object's name.
    std::int32_t ExposeParams(DudaRenderContext* host) override
    {
        Object* object = GetObject();
        if (!m_param || !this->GetExposed() || !host || !host->registry || !object) return 0;
        const std::int32_t key = host->registry->FindOrAddNamedGroup(object->GetName() ? object->GetName() : "?");
        host->registry->AddParam(key, m_param);
        return 0;
    }

    // Ignores the active flag, repeat type, phase, frequency and time range of the Controller.
    bool Update(float time) override
    {
        if (!GetFlag() || !m_param) return false;
        const std::int32_t tick = this->SecondsToDudaTime(time);
        if (Object* object = GetObject()) WriteMember(*m_param, tick, *object);
        return false;
    }

    Param* GetDudaParam() const { return m_param; }
    // The controller owns what it is given; the previous parameter is released.
    void SetDudaParam(Param* param)
    {
        if (param != m_param) ReleaseParam();
        m_param = param;
    }
    // Raw keys -> the parameter and its key track; false (and no parameter) without raw keys or
    // without a render context in force.
    virtual bool BuildDudaParam()
    {
        ReleaseParam();
        const DudaRenderContext* context = GetRenderContext();
        if (!this->GetRawKeys() || !context || !context->timeBase) return false;
        const std::int32_t keyType = this->GetKeyType();
        const KitTrackShape shape{TrackType(), keyType, keyType, this->GetOrt(DudaController::ORT_BEFORE),
                                  this->GetOrt(DudaController::ORT_AFTER)};
        KeyTrackC* track = BuildKitTrack(
            *context->timeBase, std::span<const Key>(*this->GetRawKeys()), shape,
            [this](const Key& k, float* out) { KeyValue(k, out); },
            [this](const Key& k, float* in, float* out) { KeyTangents(k, in, out); });
        m_param = MakeParam(this->OwnName());
        if (Object* object = this->GetObject()) SeedFromMember(*m_param, *object);
        AttachKitTrack(*m_param, track);
        AfterBuild(*m_param);
        return true;
    }

protected:
    KeyedDudaController() = default;
    ~KeyedDudaController() override { ReleaseParam(); }

    // ---- What each class supplies.
    virtual int TrackType() const = 0;
    // A parameter with the class's defaults (build and document load alike).
    virtual Param* MakeParam(const char* name) const = 0;
    // The document's components of a record's value, and of its tangents.
    virtual void KeyValue(const Key& key, float* out) const = 0;
    virtual void KeyTangents(const Key& key, float* in, float* out) const = 0;
    // The parameter's constant from the member, and the value at the tick into the member; both
    // do nothing when the object has no member of the right size under the parameter id.
    virtual void SeedFromMember(Param& param, Object& object) = 0;
    virtual void WriteMember(const Param& param, std::int32_t tick, Object& object) = 0;
    virtual void AfterBuild(Param&) {}
    // Before a parameter made by the document load reads its data.
    virtual void PrepareLoadedParam(Param&) {}

private:
    void ReleaseParam()
    {
        if (m_param) std::exchange(m_param, nullptr)->release();
    }

    Param* m_param = nullptr;
};

}  // namespace Vesk
