/*
 * Checks groups of parameters as a unit: how they are saved as numbered chunks, matched again by
 * id on loading, cloned and copied. make_group gives each test the same four parameters, whose ids
 * equal their list positions. File references need a second step, because loading only records
 * slots in the reader, and apply_patches then fills them from the document's file list.
 */
#include "kit/core/ColorParamC.h"
#include "kit/core/FileHandleC.h"
#include "kit/core/FileListC.h"
#include "kit/core/FileParamC.h"
#include "kit/core/FloatParamC.h"
#include "kit/core/IntParamC.h"
#include "kit/core/ParamListGroupC.h"
#include "kit/core/Vector2ParamC.h"

#include "tests/kit/params/ParamTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace params_test;

// A group like an effect's Transform and Attributes groups.
ParamListGroupC* make_group()
{
    // The tests fetch parameters by position and cast them without a check, so the order and types
    // here must stay as they are.
    ParamListGroupC* g = ParamListGroupC::create_new(nullptr, "Attributes", 1);
    g->add_param(ColorParamC::create_new(g, "Fill Color", {1, 1, 1, 1}, 0, 0x10, true));
    g->add_param(FileParamC::create_new(g, "Source", 1, 0x8, true, CLASS_KIND_IMAGE_IMPORTABLE, ClassKeyC()));
    g->add_param(FloatParamC::create_new(g, "Rotation", 180.0f, 2, 0x41, true, 0, 0, 1.0f));
    g->add_param(IntParamC::create_new(g, "Selection", -1, 3, 2, true, -1, -1, 1));
    return g;
}

TEST(ParamListGroup, SavesEachParameterUnderItsIdAndLoadsThemBackById)
{
    Owned<ParamListGroupC> saved(make_group());
    saved->set_flags(0x55);
    static_cast<ColorParamC*>(saved->get_param(0))->set_val(0, {0.5f, 0.25f, 0, 1});
    static_cast<FloatParamC*>(saved->get_param(2))->set_val(0, 90.0f);
    static_cast<IntParamC*>(saved->get_param(3))->add_label_text(-1, "whole image");
    static_cast<IntParamC*>(saved->get_param(3))->set_min_max(-1, 4);
    static_cast<IntParamC*>(saved->get_param(3))->set_val(0, 3);
    const std::vector<uint8_t> body = save_in_chunk(*saved);

    // The chunks inside: 0x1000, then 0x2000 + id in list order.
    BodyReader walk(body);
    // Enters the outer chunk; the loop then visits its direct children and stops at the first
    // open_chunk that does not return IO_OK. Each child must be closed before the next can be
    // opened.
    ASSERT_EQ(walk.enter(), IO_OK);
    std::vector<uint32_t> ids;
    while (walk.get()->open_chunk() == IO_OK) {
        ids.push_back(walk.get()->get_chunk_id());
        walk.get()->close_chunk();
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{0x1000, 0x2000, 0x2001, 0x2002, 0x2003}));

    // A group made by an effect's constructor, in another order and without "Rotation".
    Owned<ParamListGroupC> loaded(ParamListGroupC::create_new(nullptr, "", 1));
    // With the order changed, matching by position would put values into the wrong parameters.
    // "Source" has no counterpart either, so its chunk 0x2001 must be passed over without failing
    // the load.
    loaded->add_param(IntParamC::create_new(loaded.get(), "Selection", -1, 3, 2, true, -1, -1, 1));
    loaded->add_param(ColorParamC::create_new(loaded.get(), "Fill Color", {1, 1, 1, 1}, 0, 0x10, true));
    // Id 2 belongs to a float in the saved data and to an int here, so the id matches but the type
    // does not, and the 7 must survive.
    loaded->add_param(IntParamC::create_new(loaded.get(), "Rotation as int", 7, 2, 1, true, 0, 0, 1));
    ASSERT_TRUE(load_ok(load_from_chunk(body, *loaded)));
    EXPECT_STREQ(loaded->get_name(), "Attributes");
    EXPECT_EQ(loaded->get_flags(), 0x55u);
    RgbaC c;
    static_cast<ColorParamC*>(loaded->find_param(0))->get_val(0, c);
    EXPECT_EQ(c, RgbaC(0.5f, 0.25f, 0, 1));
    int selection = 0, mismatched = 0;
    auto* sel = static_cast<IntParamC*>(loaded->find_param(3));
    sel->get_val(0, selection);
    EXPECT_EQ(selection, 3);
    EXPECT_STREQ(sel->find_label_text(-1), "whole image");
    static_cast<IntParamC*>(loaded->find_param(2))->get_val(0, mismatched);
    EXPECT_EQ(mismatched, 7) << "a chunk of another parameter type is skipped";
    // Loading changes values in place and leaves the parameters attached to their group.
    EXPECT_EQ(loaded->get_param(0)->get_parent(), loaded.get());
}

TEST(ParamListGroup, NameIsCutTo255Characters)
{
    // Only the name after the round trip is checked, so the cut from 300 may happen on creation,
    // saving or loading.
    Owned<ParamListGroupC> g(ParamListGroupC::create_new(nullptr, std::string(300, 'n').c_str(), 0));
    Owned<ParamListGroupC> loaded(ParamListGroupC::create_new(nullptr, "", 0));
    ASSERT_TRUE(load_ok(load_from_chunk(save_in_chunk(*g), *loaded)));
    EXPECT_EQ(std::string(loaded->get_name()), std::string(255, 'n'));
}

TEST(ParamListGroup, CloneSharesAndCopyCopies)
{
    Owned<ParamListGroupC> g(make_group());
    // The clone starts empty, and restore gives it the very same parameter objects. It is declared
    // after g and so destroyed first, while the shared parameters still exist.
    Owned<ParamListGroupC> clone(static_cast<ParamListGroupC*>(g->create_from(g.get())));
    EXPECT_EQ(clone->get_param_count(), 0);
    clone->restore(g.get());
    EXPECT_EQ(clone->get_param(2), g->get_param(2));  // released by g alone

    Owned<ParamListGroupC> other(make_group());
    static_cast<FloatParamC*>(g->get_param(2))->set_val(0, 45.0f);
    // Unlike the clone, this group keeps its own parameters and takes over their values, here the
    // 45 set just before.
    other->copy(g.get());
    float v = 0;
    static_cast<FloatParamC*>(other->get_param(2))->get_val(0, v);
    EXPECT_EQ(v, 45.0f);
    EXPECT_EQ(g->get_param(-1), nullptr);
    EXPECT_EQ(g->get_param(4), nullptr);
}

// What the document loader does after its last chunk.
void apply_patches(ChunkReaderC* reader, const FileListC& files)
{
    // A patch pairs a file index with the address of a handle pointer. An index without a file
    // leaves its slot as it is.
    for (int i = 0; i < reader->get_patch_count(); ++i)
        if (FileHandleC* h = files.get(reader->get_patch_index(i)))
            *reader->get_patch_slot(i) = h;
}

TEST(FileParam, SurvivesSaveAndLoadThroughTheFilePatches)
{
    FileListC files;
    FileHandleC* folder = files.add_folder("pictures", nullptr);
    FileHandleC* a = files.add_folder("a.png", folder);
    FileHandleC* b = files.add_folder("b.png", folder);

    Owned<ParamListGroupC> saved(make_group());
    auto* source = static_cast<FileParamC*>(saved->get_param(1));
    // Set before the animated flag, so this becomes the constant; the calls after the flag add
    // keys at their ticks. The keys go in as 100, 300, 200, and the reads below expect them in
    // time order.
    source->set_file(0, b);  // the constant
    source->set_flags(source->get_flags() | ParamC::FLAG_ANIMATED);
    source->set_file(100, a);
    // A null file is a key like any other: from tick 300 on there is no file, and the file time
    // still counts from 300.
    source->set_file(300, nullptr);
    source->set_file(200, b);
    const std::vector<uint8_t> body = save_in_chunk(*saved);

    // Loaded twice from one document, as a duplicated chunk would: every recorded slot must stay
    // valid until the patch pass.
    Owned<ParamListGroupC> loaded(make_group());
    std::vector<uint8_t> twice = body;
    twice.insert(twice.end(), body.begin(), body.end());
    BodyReader reader(twice);
    // The second pass loads over the first, yet the reader still holds the slots recorded in the
    // first pass, and apply_patches writes through them too. If the reload freed the earlier keys,
    // those writes would hit dead memory.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(reader.enter(), IO_OK);
        ASSERT_TRUE(load_ok(loaded->load(reader.get())));
        reader.get()->close_chunk();
    }
    auto* got = static_cast<FileParamC*>(loaded->get_param(1));
    // Starts as a real file so that the null read below must come from get_file.
    FileHandleC* h = a;
    int file_time = 0;
    got->get_file(150, h, file_time);
    EXPECT_EQ(h, nullptr) << "nothing before the patch pass";
    apply_patches(reader.get(), files);

    // File time is the tick minus the time of the key in force. Before the first key that key is
    // still used, so tick -50 gives a at -50 - 100 = -150.
    const struct { int tick; FileHandleC* want; int file_time; } reads[] = {
        {-50, a, -150}, {100, a, 0}, {199, a, 99}, {200, b, 0}, {300, nullptr, 0}, {999, nullptr, 699}};
    for (const auto& r : reads) {
        got->get_file(r.tick, h, file_time);
        EXPECT_EQ(h, r.want) << "tick " << r.tick;
        EXPECT_EQ(file_time, r.file_time) << "tick " << r.tick;
    }
    // Without the flag the keys are ignored, and the constant b returns with the tick itself as
    // file time.
    got->set_flags(got->get_flags() & ~ParamC::FLAG_ANIMATED);
    got->get_file(150, h, file_time);
    EXPECT_EQ(h, b);
    EXPECT_EQ(file_time, 150);
    EXPECT_EQ(got->get_accepted_kind(), CLASS_KIND_IMAGE_IMPORTABLE);
}

}  // namespace
