#pragma once
// Saving an editable into one chunk and loading it back through the kit's file reader.

#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/EditableC.h"
#include "tests/TempPath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace params_test {

constexpr char kSig[] = "PARAMS|T";
constexpr int32_t kSigLen = 8;
constexpr uint32_t kOuterChunk = 0x77;

struct Releaser {
    void operator()(PluginObjectC* p) const { p->release(); }
};
template <class T>
using Owned = std::unique_ptr<T, Releaser>;

// The document bytes after the signature: one chunk holding what save wrote.
inline std::vector<uint8_t> save_in_chunk(EditableC& object, uint32_t* status = nullptr)
{
    ChunkWriterC w;
    w.open_memory(kSig, kSigLen);
    uint32_t s = w.begin_chunk(kOuterChunk, 1);
    s |= object.save(&w);
    s |= w.end_chunk();
    s |= w.close();
    if (status)
        *status = s;
    return {w.get_data() + kSigLen, w.get_data() + w.get_size()};
}

// Opens a reader on a document of the given body bytes, positioned inside its first chunk.
class BodyReader {
public:
    explicit BodyReader(const std::vector<uint8_t>& body)
    {
        path_ = test_support::UniqueTempPath("params.bin");
        std::ofstream out(path_, std::ios::binary);
        out.write(kSig, kSigLen);
        out.write(reinterpret_cast<const char*>(body.data()), std::streamsize(body.size()));
        out.close();
        opened_ = reader_.open(path_.c_str(), kSig, kSigLen);
    }
    ~BodyReader() { std::remove(path_.c_str()); }

    // IO_OK when the outer chunk is open.
    uint32_t enter()
    {
        return opened_ != IO_OK ? opened_ : reader_.open_chunk();
    }
    ChunkReaderC* get() { return &reader_; }

private:
    std::string path_;
    ChunkReaderC reader_{nullptr};
    uint32_t opened_ = IO_NOT_OPEN;
};

// Loads object from a chunk body made by save_in_chunk.
inline uint32_t load_from_chunk(const std::vector<uint8_t>& body, EditableC& object)
{
    BodyReader reader(body);
    const uint32_t entered = reader.enter();
    return entered != IO_OK ? entered : object.load(reader.get());
}

inline bool load_ok(uint32_t status)
{
    return status == IO_OK || status == IO_END;
}

}  // namespace params_test
