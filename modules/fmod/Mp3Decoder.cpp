/*
 * Wraps an mpg123 handle to decode an MP3 from a file or a caller's memory block. Either open
 * function runs Prepare to create the handle and restrict its output formats, attaches the source,
 * then lets Start scan it and fix the rate and channel count. Read and SeekFrame rely on those
 * results, so they may be used only after an open that returned 0. Each object opens one source,
 * as Prepare overwrites handle_.
 */
#include "modules/fmod/Mp3Decoder.h"

#include "modules/fmod/FmodApi.h"

#include <mpg123.h>

#include <cstdio>
#include <cstring>

namespace fmod_module {

using namespace fmod_api;

// mpg123 reads the memory stream through these, as it would read a file descriptor.
struct MemoryReader {
    static mpg123_ssize_t Read(void* self, void* buffer, size_t bytes)
    {
        auto* d = static_cast<Mp3Decoder*>(self);
        // readPos_ never passes size_, so this can't wrap. With 1000 bytes left, a request for
        // 4096 copies 1000 and the next returns 0, which mpg123 takes as the end.
        const std::size_t left = d->size_ - d->readPos_;
        const std::size_t n = bytes < left ? bytes : left;
        std::memcpy(buffer, d->bytes_ + d->readPos_, n);
        d->readPos_ += n;
        return static_cast<mpg123_ssize_t>(n);
    }

    static off_t Seek(void* self, off_t offset, int whence)
    {
        auto* d = static_cast<Mp3Decoder*>(self);
        const off_t size = static_cast<off_t>(d->size_);
        off_t base = 0;
        if (whence == SEEK_CUR)
            base = static_cast<off_t>(d->readPos_);
        else if (whence == SEEK_END)
            base = size;
        else if (whence != SEEK_SET)
            return -1;
        // Seeking exactly to the end is allowed. A target outside the block returns -1 and leaves
        // readPos_ unchanged.
        const off_t target = base + offset;
        if (target < 0 || target > size)
            return -1;
        d->readPos_ = static_cast<std::size_t>(target);
        return target;
    }
};

Mp3Decoder::~Mp3Decoder()
{
    if (handle_) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
    }
}

int Mp3Decoder::Prepare()
{
    int err = MPG123_OK;
    handle_ = mpg123_new(nullptr, &err);
    if (!handle_)
        return err == MPG123_OUT_OF_MEM ? kErrMemory : kErrInit;
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Decode to 16-bit at the file's own rate and layout; the device side converts if it must.
    mpg123_format_none(handle_);
    // The accepted list is empty at this point, so each rate has to be added again. The table
    // belongs to mpg123 and is not freed.
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    return kErrNone;
}

// Reads the whole stream once for an exact seek table, then settles the output format.
int Mp3Decoder::Start()
{
    if (mpg123_scan(handle_) != MPG123_OK)
        return kErrFileFormat;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        channels < 1 || channels > 2 || encoding != MPG123_ENC_SIGNED_16)
        return kErrFileFormat;
    rate_ = static_cast<int>(rate);
    channels_ = channels;
    return kErrNone;
}

int Mp3Decoder::OpenMemory(const void* data, std::size_t size)
{
    bytes_ = static_cast<const unsigned char*>(data);
    size_ = size;
    if (int err = Prepare())
        return err;
    // The reader must be in place before the open. mpg123 keeps `this` and passes it to both
    // functions, so the decoder must stay at its address; the null cleanup leaves the block to the
    // caller.
    if (mpg123_replace_reader_handle(handle_, &MemoryReader::Read, &MemoryReader::Seek, nullptr) !=
            MPG123_OK ||
        mpg123_open_handle(handle_, this) != MPG123_OK)
        return kErrFileFormat;
    return Start();
}

int Mp3Decoder::OpenFile(const char* path)
{
    // The trial open separates a path that can't be opened from a file mpg123 refuses, which gives
    // kErrFileBad.
    std::FILE* probe = std::fopen(path, "rb");
    if (!probe)
        return kErrFileNotFound;
    std::fclose(probe);
    if (int err = Prepare())
        return err;
    if (mpg123_open(handle_, path) != MPG123_OK)
        return kErrFileBad;
    return Start();
}

std::size_t Mp3Decoder::Read(int16_t* out, std::size_t frames)
{
    // Needs a nonzero channels_, set by Start, as the result is divided by this size. 1152 stereo
    // frames ask for 4608 bytes.
    const std::size_t frameBytes = sizeof(int16_t) * static_cast<std::size_t>(channels_);
    auto* dst = reinterpret_cast<unsigned char*>(out);
    std::size_t filled = 0;
    const std::size_t want = frames * frameBytes;
    while (filled < want) {
        size_t done = 0;
        const int r = mpg123_read(handle_, dst + filled, want - filled, &done);
        filled += done;
        // A format notice may arrive with no bytes and is not the end, so reading goes on.
        if (r == MPG123_NEW_FORMAT || (r == MPG123_OK && done > 0))
            continue;
        if (r != MPG123_OK || done == 0)
            break; // MPG123_DONE or an error: the data ends here
    }
    return filled / frameBytes;
}

// `frame` counts samples per channel at the file's rate, not MPEG frames or device frames.
bool Mp3Decoder::SeekFrame(int64_t frame)
{
    return mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

} // namespace fmod_module
