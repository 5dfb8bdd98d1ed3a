#pragma once
// Shared pieces of the scene plug-in's tests: an engine object with one member of every kind the
// Duda controllers drive, a render context in force, and chunk round trips in memory.

#include "engine/core/DudaRenderContext.h"
#include "engine/core/Object.h"
#include "foundation/ColorRGB.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/TimeBaseC.h"

#include <functional>
#include <vector>

namespace Vesk::Fixture {

class Members : public Object {
public:
    enum Id : std::int32_t { FLOAT = 1, INT, BYTE, COLOR, VEC2, VEC3, QUAT };
    Members()
    {
        AddParam(FLOAT, &f);
        AddParam(INT, &i);
        AddParam(BYTE, &b);
        AddParam(COLOR, &c);
        AddParam(VEC2, &v2);
        AddParam(VEC3, &v3);
        AddParam(QUAT, &q);
    }
    float f = 0.0f;
    std::int32_t i = 0;
    std::uint8_t b = 0;
    ColorRGB c;
    Vector2 v2;
    Vector3 v3;
    Quaternion q;
};

// 120 beats per minute, timing values 4 and 2: 2048 ticks a second, grid step 64.
struct ContextInForce {
    explicit ContextInForce(double bpm = 120.0, std::int32_t a = 4, std::int32_t b = 2) : timeBase(bpm, a, b)
    {
        context.SetForFileLoading(nullptr, &timeBase);
        SetRenderContext(&context);
    }
    ~ContextInForce() { SetRenderContext(nullptr); }
    TimeBaseC timeBase;
    DudaRenderContext context;
};

inline constexpr const char* SIGNATURE = "TEST";

// What `write` puts into a document, read back by `read` from the first chunk on.
inline std::uint32_t RoundTrip(const std::function<std::uint32_t(ChunkWriterC&)>& write,
                               const std::function<std::uint32_t(ChunkReaderC&)>& read)
{
    ChunkWriterC writer;
    writer.open_memory(SIGNATURE, 4);
    write(writer);
    const std::vector<std::uint8_t> bytes(writer.get_data(), writer.get_data() + writer.get_size());
    ChunkReaderC reader(nullptr);
    reader.open_memory(bytes.data(), bytes.size(), SIGNATURE, 4);
    return read(reader);
}

}  // namespace Vesk::Fixture
