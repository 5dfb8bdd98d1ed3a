/*
 * Holds a file reference that is either one constant or a list of keys sorted by time, each in
 * force until the next. Saving replaces handles by their file-list ids. Loading reads those ids
 * back, leaves the handle slots null and registers the slots' addresses with the reader, so the
 * slots must stay where they are until the patches are applied. That is why a load retires the
 * keys it replaces.
 */
#include "kit/core/FileParamC.h"

#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/FileHandleC.h"
#include "kit/core/ParamChunkIo.h"

#include <algorithm>

using kit_detail::ChunkBody;

namespace {
constexpr uint32_t kChunkKeys = 0x50;
constexpr uint32_t kVersion = 1;
constexpr int32_t kNoFile = -1;

int32_t index_of(const FileHandleC* file)
{
    return file ? file->get_id() : kNoFile;
}

// The slot stays null until the document's patch pass gives it the handle of that index.
void patch_later(ChunkReaderC* reader, FileHandleC** slot, int32_t index)
{
    *slot = nullptr;
    // A negative index, as written for "no file", needs no patch and the slot simply stays null.
    if (index >= 0)
        reader->add_file_patch(slot, index);
}
}  // namespace

FileParamC* FileParamC::create_new(ParamGroupC* parent, const char* name, int id, int style, bool animatable,
                                   ClassKindC accepted_kind, ClassKeyC accepted_class)
{
    auto* p = new FileParamC(parent, name, id, style, animatable);
    p->accepted_kind_ = accepted_kind;
    p->accepted_class_ = accepted_class;
    return p;
}

PluginObjectC* FileParamC::create()
{
    return create_new(nullptr, "", 0, 8, false, CLASS_KIND_ANY, ClassKeyC());
}

void FileParamC::get_file(int tick, FileHandleC*& handle, int& file_time) const
{
    // An animated parameter without keys still falls back to the constant file, with the tick
    // itself as the file time.
    if (!(get_flags() & FLAG_ANIMATED) || keys_.empty()) {
        handle = file_;
        file_time = tick;
        return;
    }
    // This finds the first key later than the tick, so the one before it is in force. With keys at
    // 100 and 200, tick 150 gives the key at 100 and file time 50. Tick 40 lies before both, so
    // the first key is used and the file time is -60.
    auto after = std::upper_bound(keys_.begin(), keys_.end(), tick,
                                  [](int t, const std::unique_ptr<Key>& k) { return t < k->time; });
    const Key& key = after == keys_.begin() ? *keys_.front() : **(after - 1);
    handle = key.file;
    // The difference of two ints can exceed the int range, so it is formed in 64 bits and then
    // limited.
    file_time = int(std::clamp<int64_t>(int64_t(tick) - key.time, INT32_MIN, INT32_MAX));
}

void FileParamC::set_file(int tick, FileHandleC* handle)
{
    if (!(get_flags() & FLAG_ANIMATED)) {
        file_ = handle;
        return;
    }
    // The first key not earlier than the tick is either the one to overwrite or the place to
    // insert before, which keeps the list sorted for the search in get_file.
    auto at = std::lower_bound(keys_.begin(), keys_.end(), tick,
                               [](const std::unique_ptr<Key>& k, int t) { return k->time < t; });
    if (at != keys_.end() && (*at)->time == tick)
        (*at)->file = handle;
    else
        keys_.insert(at, std::make_unique<Key>(Key{tick, handle}));
}

int FileParamC::get_file_key_time(int index) const
{
    return (index >= 0 && index < get_file_key_count()) ? keys_[index]->time : 0;
}

FileHandleC* FileParamC::get_file_key_file(int index) const
{
    return (index >= 0 && index < get_file_key_count()) ? keys_[index]->file : nullptr;
}

uint32_t FileParamC::write_value(ChunkWriterC* w) const
{
    return w->write_i32(index_of(file_));
}

bool FileParamC::read_value(ChunkBody& body, ChunkReaderC* reader)
{
    int32_t index = kNoFile;
    if (!body.i32(index))
        return false;
    patch_later(reader, &file_, index);
    return true;
}

uint32_t FileParamC::write_extra(ChunkWriterC* w) const
{
    uint32_t status = w->begin_chunk(kChunkKeys, kVersion);
    status |= w->write_i32(get_file_key_count());
    for (const auto& k : keys_)
        status |= w->write_i32(k->time) | w->write_i32(index_of(k->file));
    return status | w->end_chunk();
}

uint32_t FileParamC::read_extra(ChunkReaderC* reader, uint32_t id, uint32_t version)
{
    if (id != kChunkKeys || version != kVersion)
        return IO_END;
    ChunkBody body(reader);
    int32_t count = 0;
    // A key takes 8 bytes, two 32-bit numbers, so the count is checked against that size before
    // any key is allocated.
    if (!body.i32(count) || !body.fits(count, 8))
        return IO_ERROR;
    std::vector<std::unique_ptr<Key>> keys;
    std::vector<int32_t> indices;
    for (int32_t i = 0; i < count; ++i) {
        int32_t time = 0, index = kNoFile;
        if (!body.i32(time) || !body.i32(index))
            return IO_ERROR;
        keys.push_back(std::make_unique<Key>(Key{time, nullptr}));
        indices.push_back(index);
    }
    // Patches are registered only after the whole list has been read; an early error return would
    // otherwise leave patches pointing at keys freed with the local vector.
    for (size_t i = 0; i < keys.size(); ++i)
        patch_later(reader, &keys[i]->file, indices[i]);
    for (auto& k : keys_)
        retired_.push_back(std::move(k));
    keys_ = std::move(keys);
    // Sorting moves the pointers and not the keys, so the registered slot addresses stay valid.
    // Keys with equal times keep their stored order, and get_file then picks the last of them.
    std::stable_sort(keys_.begin(), keys_.end(), [](const auto& a, const auto& b) { return a->time < b->time; });
    return IO_OK;
}

void FileParamC::copy_value(const ParamC& other)
{
    const auto& o = static_cast<const FileParamC&>(other);
    file_ = o.file_;
    keys_.clear();
    for (const auto& k : o.keys_)
        keys_.push_back(std::make_unique<Key>(*k));
    accepted_kind_ = o.accepted_kind_;
    accepted_class_ = o.accepted_class_;
}
