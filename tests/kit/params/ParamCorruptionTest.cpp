/*
 * Feeds damaged parameter data to the loaders and checks that they end with a status instead of a
 * fault. The first two tests write one malformed chunk by hand, through body_of and chunk, and
 * expect IO_ERROR. The last one saves a valid group, then changes or cuts its bytes and loads each
 * result into a newly made group, so that no load sees what an earlier one left behind.
 */
#include "kit/core/FileParamC.h"
#include "kit/core/FloatParamC.h"
#include "kit/core/IntParamC.h"
#include "kit/core/KeyTrackC.h"
#include "kit/core/ParamListGroupC.h"
#include "kit/core/Vector3ParamC.h"

#include "tests/kit/params/ParamTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace params_test;

// A chunk body written by hand: the parts of a parameter's data, each possibly malformed.
std::vector<uint8_t> body_of(const std::function<void(ChunkWriterC&)>& write)
{
    // The body is written to memory inside one outer chunk, and the signature is stripped from the
    // front, so the result starts with the outer chunk's header. That is the form load_from_chunk
    // is given here, the same as save_in_chunk returns.
    ChunkWriterC w;
    w.open_memory(kSig, kSigLen);
    w.begin_chunk(kOuterChunk, 1);
    write(w);
    w.end_chunk();
    EXPECT_EQ(w.close(), IO_OK);
    return {w.get_data() + kSigLen, w.get_data() + w.get_size()};
}

// Runs fill between begin_chunk and end_chunk, so the chunk's own framing is right and only its
// contents are malformed. The call is immediate, which is why the lambdas can capture the writer
// by reference.
void chunk(ChunkWriterC& w, uint32_t id, const std::function<void()>& fill)
{
    w.begin_chunk(id, 1);
    fill();
    w.end_chunk();
}

// The value 11 is checked again after a failed load, so it has to match the expectation at the end
// of the first test.
ParamC* make_int() { return IntParamC::create_new(nullptr, "i", 11, 0, 2, true, 0, 0, 1); }
ParamC* make_vec3() { return Vector3ParamC::create_new(nullptr, "v", {}, 0, 1, true, {}, {}, 0.1f); }
ParamC* make_file() { return FileParamC::create_new(nullptr, "f", 0, 8, true, 0, ClassKeyC()); }

TEST(ParamCorruption, MalformedChunksFailWithAStatus)
{
    // The first entry is used again by index after the loop and has to stay first.
    const struct {
        const char* what;
        ParamC* (*make)();
        std::function<void(ChunkWriterC&)> write;
    } cases[] = {
        {"value chunk shorter than its fields", make_int,
         [](ChunkWriterC& w) { chunk(w, 0x10, [&] { w.write_u32(0x380); w.write("\1\2", 2); }); }},
        {"vector value missing a component", make_vec3,
         [](ChunkWriterC& w) { chunk(w, 0x10, [&] { w.write_u32(0x80); w.write_f32(1); w.write_f32(2); }); }},
        {"key count beyond the chunk", make_vec3,
         [](ChunkWriterC& w) {
             // The count is the largest int32_t, so multiplying it by a record size would overflow
             // 32 bits; it has to be judged against the bytes left in the chunk before anything is
             // allocated.
             chunk(w, 0x40, [&] { w.write_i32(4); w.write_i32(1); w.write_i32(1); w.write_i32(0x7FFFFFFF); });
         }},
        {"negative key count", make_vec3,
         [](ChunkWriterC& w) { chunk(w, 0x40, [&] { w.write_i32(4); w.write_i32(1); w.write_i32(1); w.write_i32(-1); }); }},
        {"unknown track type", make_vec3,
         [](ChunkWriterC& w) { chunk(w, 0x40, [&] { w.write_i32(9); w.write_i32(1); w.write_i32(1); w.write_i32(0); }); }},
        {"key record cut short", make_int,
         [](ChunkWriterC& w) {
             chunk(w, 0x40, [&] {
                 // A track of type 1 announcing one key, followed by just three fields of that
                 // key.
                 w.write_i32(1); w.write_i32(1); w.write_i32(1); w.write_i32(1);
                 w.write_i32(0); w.write_i32(2); w.write_i32(0);  // time, flags, tangent bits
             });
         }},
        {"label count beyond the chunk", make_int,
         [](ChunkWriterC& w) { chunk(w, 0x30, [&] { w.write_i32(1000); w.write_i32(1); w.write_str(""); }); }},
        {"label text longer than the chunk", make_int,
         [](ChunkWriterC& w) { chunk(w, 0x30, [&] { w.write_i32(1); w.write_i32(5); w.write("\xFF\x00" "ab", 4); }); }},
        {"range cut short", make_int, [](ChunkWriterC& w) { chunk(w, 0x20, [&] { w.write_i32(1); }); }},
        {"file key count beyond the chunk", make_file,
         [](ChunkWriterC& w) { chunk(w, 0x50, [&] { w.write_i32(0x10000000); w.write_i32(0); w.write_i32(0); }); }},
        {"child chunk larger than its parent", make_int,
         [](ChunkWriterC& w) { w.write_u32(0x10); w.write_u32(1); w.write_u32(0x1000); w.write_u32(0); }},
    };
    for (const auto& c : cases) {
        Owned<ParamC> p(c.make());
        const uint32_t status = load_from_chunk(body_of(c.write), *p);
        EXPECT_EQ(status, IO_ERROR) << c.what;
    }
    // A failed value chunk leaves the value alone.
    Owned<ParamC> p(make_int());
    // The broken chunk opens with a complete 0x380 and breaks off inside the value. Flags still at
    // 0x280 show that nothing is stored until the whole chunk has been read.
    load_from_chunk(body_of(cases[0].write), *p);
    int v = 0;
    static_cast<IntParamC&>(*p).get_val(0, v);
    EXPECT_EQ(v, 11);
    EXPECT_EQ(p->get_flags(), 0x280);
}

TEST(ParamCorruption, ListGroupChunksFailWithAStatus)
{
    // The first name carries the little-endian length C8 00, which is 200, with three characters
    // behind it.
    const std::function<void(ChunkWriterC&)> writes[] = {
        [](ChunkWriterC& w) { chunk(w, 0x1000, [&] { w.write("\xC8\x00" "abc", 5); }); },  // name of 200
        [](ChunkWriterC& w) { chunk(w, 0x1000, [&] { w.write_str("x"); }); },              // no flags
        [](ChunkWriterC& w) { chunk(w, 0x2000, [&] { w.write("\1", 1); }); },              // no full type
    };
    for (const auto& write : writes) {
        Owned<ParamListGroupC> g(ParamListGroupC::create_new(nullptr, "g", 0));
        // This parameter has id 0, so the 0x2000 chunk has something to load into.
        g->add_param(make_int());
        EXPECT_EQ(load_from_chunk(body_of(write), *g), IO_ERROR);
    }
}

// Every byte of a saved group set to 0x00 and to 0xFF, and the group cut at every length: each
// load ends with some status and no fault (the suite also runs under ASan and UBSan).
TEST(ParamCorruption, MutatedAndTruncatedGroupsLoadWithoutFaults)
{
    // Builds both the group that is saved and the target of every load, so the parameter ids and
    // types match and the loaders go deep into the data instead of skipping chunks.
    auto make = [] {
        ParamListGroupC* g = ParamListGroupC::create_new(nullptr, "group", 0);
        auto* i = IntParamC::create_new(g, "i", 1, 0, 2, true, -1, 5, 1);
        i->add_label_text(-1, "N/A");
        i->add_label_text(1, "one");
        auto* f = FloatParamC::create_new(g, "f", 0.5f, 1, 1, true, 0, 0, 0.01f);
        KeyTrackC* t = KeyTrackC::create_new(KeyTrackC::TYPE_FLOAT);
        for (int k = 0; k < 3; ++k) {
            const float v = float(k);
            TrackKeyC* key = t->add_key(k * 10);
            key->set_flags(4);
            key->set_value(&v);
        }
        t->prepare();
        // The track is handed to the parameter; the test does not release it itself.
        f->set_track(t);
        f->set_flags(0x380);
        g->add_param(i);
        g->add_param(f);
        g->add_param(make_file());
        return g;
    };
    Owned<ParamListGroupC> original(make());
    const std::vector<uint8_t> body = save_in_chunk(*original);
    int failures = 0;
    for (size_t at = 12; at < body.size(); ++at) {  // the outer chunk's header stays intact
        for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF)}) {
            std::vector<uint8_t> mutated = body;
            mutated[at] = value;
            Owned<ParamListGroupC> g(make());
            // Many changed bytes still make a valid file, such as one inside a float value, so
            // failures are counted and not required for each byte.
            failures += !load_ok(load_from_chunk(mutated, *g));
            float v = 0;
            // Tick 15 lies between the keys at 10 and 20, so an intact track has to interpolate.
            // The result does not matter, only that a half-loaded parameter can still be read.
            static_cast<FloatParamC*>(g->get_param(1))->get_val(15, v);  // still readable
        }
    }
    // The shortest cut, 12 bytes, is the outer header alone.
    for (size_t length = 12; length < body.size(); ++length) {
        std::vector<uint8_t> cut(body.begin(), body.begin() + long(length));
        // The size field is the third 32-bit value of the header, little-endian, and counts the
        // header too: a length of 300 is written as 2C 01 00 00. Without this the cut would be
        // caught at the outer chunk and the inner loaders would go untested.
        for (int i = 0; i < 4; ++i)
            cut[8 + i] = uint8_t(length >> (8 * i));  // the outer chunk ends where the data does
        Owned<ParamListGroupC> g(make());
        load_from_chunk(cut, *g);
    }
    // Guards the loop above against a loader that accepts everything.
    EXPECT_GT(failures, 0);
}

}  // namespace
