// Loads arbitrary bytes as a parameter list group holding every parameter kind, then reads every
// parameter at a few ticks and runs the file-patch pass.
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ColorParamC.h"
#include "kit/core/FileHandleC.h"
#include "kit/core/FileListC.h"
#include "kit/core/FileParamC.h"
#include "kit/core/FloatParamC.h"
#include "kit/core/IntParamC.h"
#include "kit/core/ParamListGroupC.h"
#include "kit/core/TextParamC.h"
#include "kit/core/Vector2ParamC.h"
#include "kit/core/Vector3ParamC.h"

#include <cstdint>

namespace {

// read_all fetches these by position and casts each to the type it expects there, so a parameter
// added, removed or moved here needs the same change there; a mismatched static_cast is undefined
// behaviour.
ParamListGroupC* make_group()
{
    ParamListGroupC* g = ParamListGroupC::create_new(nullptr, "fuzz", 0);
    g->add_param(IntParamC::create_new(g, "i", 0, 0, 2, true, -1, 7, 1));
    g->add_param(FloatParamC::create_new(g, "f", 0, 1, 1, true, 0, 0, 0.01f));
    g->add_param(Vector2ParamC::create_new(g, "v2", {}, 2, 1, true, {}, {}, 0.1f));
    g->add_param(Vector3ParamC::create_new(g, "v3", {}, 3, 1, true, {-1, 0, 0}, {1, 0, 0}, 0.1f));
    g->add_param(ColorParamC::create_new(g, "c", {0, 0, 0, 1}, 4, 0x10, true));
    g->add_param(TextParamC::create_new(g, "t", "t", 5, 1));
    g->add_param(FileParamC::create_new(g, "file", 6, 8, true, 0, ClassKeyC()));
    return g;
}

// Only the calls matter; the values are dropped. Position 5, the text parameter, is not read.
void read_all(ParamListGroupC& g, int tick)
{
    int i;
    float f;
    Vec2C v2;
    Vec3C v3;
    RgbaC c;
    FileHandleC* h;
    int file_time;
    static_cast<IntParamC*>(g.get_param(0))->get_val(tick, i);
    static_cast<FloatParamC*>(g.get_param(1))->get_val(tick, f);
    static_cast<Vector2ParamC*>(g.get_param(2))->get_val(tick, v2);
    static_cast<Vector3ParamC*>(g.get_param(3))->get_val(tick, v3);
    static_cast<ColorParamC*>(g.get_param(4))->get_val(tick, c);
    static_cast<FileParamC*>(g.get_param(6))->get_file(tick, h, file_time);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ChunkReaderC reader(nullptr);
    // With length 0 no signature is compared, so the input starts directly with a chunk header.
    if (reader.open_memory(data, size, "", 0) != IO_OK)
        return 0;
    ParamListGroupC* g = make_group();
    // A group whose load failed midway still goes through the patching and the reads below.
    if (reader.open_chunk() == IO_OK)
        g->load(&reader);
    FileListC files;
    for (int i = 0; i < 3; ++i)
        files.add_folder("x", nullptr);
    // Slots are filled before read_all so that get_file meets the patched handles; an index that
    // get answers with null leaves its slot as it was.
    for (int i = 0; i < reader.get_patch_count(); ++i)
        if (FileHandleC* h = files.get(reader.get_patch_index(i)))
            *reader.get_patch_slot(i) = h;
    // The lowest int is spelled as a subtraction because 2147483648 does not fit in an int, and
    // the list needs one type.
    for (int tick : {-2147483647 - 1, -1000, 0, 1, 77, 1000, 2147483647})
        read_all(*g, tick);
    g->release();
    return 0;
}
