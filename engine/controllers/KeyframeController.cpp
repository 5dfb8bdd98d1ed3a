/*
 * Plays key arrays onto a Spatial: Update turns the time into control time, finds the two keys
 * around it and writes the interpolated local translation, rotation and uniform scale. FindKeys
 * does the search and remembers where it ended, so steady playback looks at few keys. Shared times
 * are searched once for all channels; otherwise each channel with keys is searched by itself.
 * Load, Save and GetDiskUsed follow one layout, a flag byte and then one shared block or three
 * separate channels, and have to change together.
 */
#include "engine/controllers/KeyframeController.h"

#include "engine/core/Formatters.h"
#include "engine/core/Spatial.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"

#include <string>

namespace Vesk {

namespace {

constexpr std::size_t TRANSLATE_FLOATS = 3, ROTATE_FLOATS = 4, SCALE_FLOATS = 1;

template <class Key>
void ReadKeys(Stream& stream, std::vector<Key>& keys, std::int32_t n)
{
    keys.assign(static_cast<std::size_t>(n), Key{});
    for (Key& key : keys) stream.Read(key);
}

// A channel of its own: count, times, keys; a count of 0 or less has no arrays.
template <class Key>
void ReadChannel(Stream& stream, KeyframeController::Channel<Key>& channel, std::size_t floatsPerKey)
{
    std::int32_t n = 0;
    // The second argument is the size of one entry in bytes, time included: 16 for translation, 20
    // for rotation and 8 for scale.
    if (!stream.ReadCount(n, 4 * (1 + floatsPerKey)) || n <= 0) return;
    channel.times.assign(static_cast<std::size_t>(n), 0.0f);
    for (float& time : channel.times) stream.Read(time);
    ReadKeys(stream, channel.keys, n);
}

template <class Key>
void WriteChannel(Stream& stream, const KeyframeController::Channel<Key>& channel)
{
    // The count is that of the keys and the times get none of their own, so ReadChannel can read
    // the channel back only when both arrays have the same length.
    stream.Write(static_cast<std::int32_t>(channel.keys.size()));
    if (channel.keys.empty()) return;
    for (float time : channel.times) stream.Write(time);
    for (const Key& key : channel.keys) stream.Write(key);
}

std::int32_t Count(std::size_t n) { return static_cast<std::int32_t>(n); }

template <class T, class Format>
std::unique_ptr<StringTree> ListTree(const char* title, const std::vector<T>& values, Format format)
{
    auto tree = std::make_unique<StringTree>(1 + Count(values.size()), 1, 0, 1);
    tree->SetString(0, title);
    // The label points into a temporary string, so format must not keep the pointer after it
    // returns.
    for (std::size_t i = 0; i < values.size(); ++i)
        tree->SetString(1 + Count(i), format((std::to_string(i) + ":").c_str(), values[i]));
    return tree;
}

}  // namespace

constinit const TypeRecord KeyframeController::TYPE("KeyframeController", &Controller::TYPE);

// The times must be ascending and not empty; Update checks for empty arrays before it calls. The
// search walks from last in either direction. With times 0, 1 and 3, last 0 and t 2.5, it stops at
// keys 1 and 2 with u = 1.5 / 2 = 0.75.
KeyframeController::Span KeyframeController::FindKeys(const std::vector<float>& times, std::int32_t& last, float t)
{
    const std::int32_t n = Count(times.size());
    auto at = [&](std::int32_t i) { return times[static_cast<std::size_t>(i)]; };
    // A remembered index can lie past the end once the keys have been replaced by fewer.
    if (last < 0 || last >= n) last = 0;
    if (t <= at(0)) return {(last = 0), 0, 0.0f};
    if (t >= at(n - 1)) {
        last = n - 1;
        return {last, last, 0.0f};
    }
    if (t == at(last)) return {last, last, 0.0f};
    Span span;
    // The end tests above leave t strictly between the first and last times, which stops both
    // walks inside the array. Among keys with equal times, a forward walk that lands on them ends
    // at the last one and a backward walk at the first.
    if (t > at(last)) {
        std::int32_t i = last;
        while (t >= at(i + 1)) ++i;
        span = {i, i + 1, 0.0f};
        last = i;
    } else {
        std::int32_t i = last;
        while (t <= at(i - 1)) --i;
        span = {i - 1, i, 0.0f};
        last = i;
    }
    // Each walk ends with t inside the interval and equal to at most one of its ends, so the
    // divisor stays above zero even with duplicate times.
    span.u = (t - at(span.i0)) / (at(span.i1) - at(span.i0));
    return span;
}

// The result is false whether or not a transform was written.
bool KeyframeController::Update(float time)
{
    Spatial* spatial = As<Spatial>(GetObject());
    if (!GetActive() || !spatial) return false;
    const float t = GetControlTime(time);
    Span shared;
    if (IsShared()) shared = FindKeys(sharedTimes, sharedLast, t);
    // A channel whose keys are not as many as its times is never searched.
    auto spanOf = [&](const auto& channel) -> std::optional<Span> {
        // A channel that gets no span leaves the node's value alone: ten shared times with ten
        // translation keys and no scale keys move the node but keep its scale.
        if (IsShared()) return channel.keys.size() == sharedTimes.size() ? std::optional(shared) : std::nullopt;
        if (channel.keys.empty() || channel.keys.size() != channel.times.size()) return std::nullopt;
        std::int32_t last = channel.last;
        const Span span = FindKeys(channel.times, last, t);
        channel.last = last;
        return span;
    };
    if (auto s = spanOf(translate)) {
        const Vector3& a = translate.keys[static_cast<std::size_t>(s->i0)];
        const Vector3& b = translate.keys[static_cast<std::size_t>(s->i1)];
        spatial->LocalTranslate() = a + (b - a) * s->u;
    }
    if (auto s = spanOf(rotate)) {
        const Quaternion q = Quaternion::Slerp(s->u, rotate.keys[static_cast<std::size_t>(s->i0)],
                                               rotate.keys[static_cast<std::size_t>(s->i1)]);
        // A quaternion and its negative give the same matrix, so the stored sign does not depend
        // on which of the two Slerp returned.
        spatial->LocalRotate() = Quaternion::FromRotationMatrix(q.ToRotationMatrix());
    }
    if (auto s = spanOf(scale)) {
        const float a = scale.keys[static_cast<std::size_t>(s->i0)], b = scale.keys[static_cast<std::size_t>(s->i1)];
        const float k = a + (b - a) * s->u;
        spatial->LocalScale() = Vector3(k, k, k);
    }
    return false;
}

void KeyframeController::Load(Stream& stream, StreamLink& link)
{
    Controller::Load(stream, link);
    std::uint8_t shared = 0;
    stream.Read(shared);
    // IsShared looks at this array alone, so leftover times would make separately timed channels
    // count as shared.
    sharedTimes.clear();
    if (!shared) {
        ReadChannel(stream, translate, TRANSLATE_FLOATS);
        ReadChannel(stream, rotate, ROTATE_FLOATS);
        ReadChannel(stream, scale, SCALE_FLOATS);
        return;
    }
    std::int32_t n = 0;
    if (!stream.ReadCount(n, 4 * (1 + TRANSLATE_FLOATS + ROTATE_FLOATS + SCALE_FLOATS)) || n <= 0) return;
    sharedTimes.assign(static_cast<std::size_t>(n), 0.0f);
    for (float& time : sharedTimes) stream.Read(time);
    ReadKeys(stream, translate.keys, n);
    ReadKeys(stream, rotate.keys, n);
    ReadKeys(stream, scale.keys, n);
}

void KeyframeController::Save(Stream& stream) const
{
    Controller::Save(stream);
    stream.Write(static_cast<std::uint8_t>(IsShared() ? 1 : 0));
    if (!IsShared()) {
        WriteChannel(stream, translate);
        WriteChannel(stream, rotate);
        WriteChannel(stream, scale);
        return;
    }
    stream.Write(Count(sharedTimes.size()));
    for (float time : sharedTimes) stream.Write(time);
    // The keys follow without counts, so each channel needs exactly as many as there are shared
    // times for Load to find where the next one starts.
    for (const Vector3& key : translate.keys) stream.Write(key);
    for (const Quaternion& key : rotate.keys) stream.Write(key);
    for (float key : scale.keys) stream.Write(key);
}

std::int32_t KeyframeController::GetDiskUsed() const
{
    const std::int32_t base = Controller::GetDiskUsed() + 1;
    // An entry of 36 bytes is a time of 4 and keys of 12, 16 and 4. Without sharing, the 12 below
    // is three counts: two translation keys alone take 1 + 12 + 32 = 45 bytes beyond the base.
    if (IsShared()) return base + 4 + 36 * Count(sharedTimes.size());
    return base + 12 + 16 * Count(translate.keys.size()) + 20 * Count(rotate.keys.size()) + 8 * Count(scale.keys.size());
}

std::int32_t KeyframeController::GetMemoryUsed() const
{
    const std::size_t owned = IsShared() ? 36 * sharedTimes.size()
                                         : 16 * translate.keys.size() + 20 * rotate.keys.size() + 8 * scale.keys.size();
    return MemoryAs<KeyframeController>(owned);
}

std::unique_ptr<StringTree> KeyframeController::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<KeyframeController>(*this);
    const bool shared = IsShared();
    // The first and third arguments match the strings and children set below for each layout, so a
    // new entry has to raise them too.
    auto tree = std::make_unique<StringTree>(shared ? 2 : 4, 1, shared ? 5 : 7, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetChild(0, StringTree::Collapsed<Controller>(*this));
    auto vectors = [](const char* label, const Vector3& v) { return FormatVector3(label, v); };
    auto quaternions = [](const char* label, const Quaternion& q) { return FormatQuaternion(label, q); };
    auto floats = [](const char* label, float f) { return FormatFloat(label, f); };
    if (shared) {
        tree->SetString(1, FormatInt("quantity =", Count(sharedTimes.size())));
        tree->SetChild(1, ListTree("times", sharedTimes, floats));
        tree->SetChild(2, ListTree("translate keys", translate.keys, vectors));
        tree->SetChild(3, ListTree("rotate keys", rotate.keys, quaternions));
        tree->SetChild(4, ListTree("scale keys", scale.keys, floats));
        return tree;
    }
    tree->SetString(1, FormatInt("translate quantity =", Count(translate.keys.size())));
    tree->SetString(2, FormatInt("rotate quantity =", Count(rotate.keys.size())));
    tree->SetString(3, FormatInt("scale quantity =", Count(scale.keys.size())));
    tree->SetChild(1, ListTree("translate times", translate.times, floats));
    tree->SetChild(2, ListTree("translate keys", translate.keys, vectors));
    tree->SetChild(3, ListTree("rotate times", rotate.times, floats));
    tree->SetChild(4, ListTree("rotate keys", rotate.keys, quaternions));
    tree->SetChild(5, ListTree("scale times", scale.times, floats));
    tree->SetChild(6, ListTree("scale keys", scale.keys, floats));
    return tree;
}

}  // namespace Vesk
