#pragma once

#include <cstddef>
#include <cstdint>

struct mpg123_handle_struct;

namespace fmod_module {

// An MP3 decoded on demand to interleaved signed 16-bit samples at the file's own rate and channel
// count. The whole stream is scanned when it opens, so seeking is sample-exact.
class Mp3Decoder {
public:
    Mp3Decoder() = default;
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // Both return an error code of the module's interface (0 on success). The memory stream reads
    // the caller's block in place, so the block must outlive the decoder: a copy would hold the
    // whole soundtrack twice.
    int OpenMemory(const void* data, std::size_t size);
    int OpenFile(const char* path);

    int Rate() const { return rate_; }
    int Channels() const { return channels_; }

    // Fills up to `frames` frames; fewer only at the end of the data (or on a decoding error).
    std::size_t Read(int16_t* out, std::size_t frames);
    bool SeekFrame(int64_t frame);

private:
    int Prepare();
    int Start();

    friend struct MemoryReader;

    mpg123_handle_struct* handle_ = nullptr;
    const unsigned char* bytes_ = nullptr; // the memory stream's block, the caller's
    std::size_t size_ = 0;
    std::size_t readPos_ = 0;
    int rate_ = 0;
    int channels_ = 0;
};

} // namespace fmod_module
