/*
 * Writes a document that uses folders, files, references, layers, effects, music and a device, and
 * checks that loading it gives back the same content. The objects it was written from stay with
 * the test, which compares the loaded ones against them. The same bytes are then damaged in two
 * ways, by cutting them at each length and by overwriting four bytes at each offset after the
 * signature, and each load must end with one of the listed return codes.
 */
#include "kit/core/CompositionC.h"
#include "kit/core/DocumentWriterC.h"
#include "kit/core/EffectLayerC.h"
#include "kit/core/FileHandleC.h"
#include "kit/core/FileListC.h"
#include "kit/core/StockClasses.h"
#include "tests/startup/player/PlayerFixture.h"

#include <set>

namespace {

// Makes the effect through the stock descriptor unless id is FAKE_EFFECT_ID, so any other id gives
// a stock scene effect. The caller receives a raw pointer and hands it to a layer.
EffectPluginC* effect(ClassKeyC id, const char* name, uint32_t flags, int32_t start, int32_t end, int32_t offset)
{
    PluginObjectC* object = id == FAKE_EFFECT_ID ? new FakeEffect() : get_stock_scene_effect_desc()->create();
    auto* e = dynamic_cast<EffectPluginC*>(object);
    e->set_name(name);
    e->set_flags(flags);
    e->get_segments()->add_segment(start, end);
    e->get_segments()->set_offset(offset);
    return e;
}

// A document using every part of the format: folders and files with values and references,
// a composition with two layers of stock and plug-in effects, music and a device.
std::vector<uint8_t> full_document(CompositionC& c, FileListC& files)
{
    // Fills the caller's two objects as well as writing them, so they must come in empty and can
    // serve as the expected values afterwards.
    c.set_size(800, 450);
    c.set_tempo(133.5, 4, 2);
    c.set_length(40960);
    c.set_background(RgbaC(0.25f, 0.5f, 0.75f, 1.0f));
    c.set_name("Main");
    auto* back = new EffectLayerC();
    back->set_name("Back");
    back->set_flags(3);
    back->get_segments()->add_segment(0, 2048);
    back->get_segments()->add_segment(4096, 8192);
    back->get_segments()->set_offset(100);
    back->add_effect(effect(STOCK_SCENE_EFFECT_CLASS_ID, "Stock", 1, 0, 100000, 0));
    // The top flag bit and the negative start show that all 32 bits and the sign survive the trip.
    back->add_effect(effect(FAKE_EFFECT_ID, "Fake", 0x80000000u, -5, 5, 20));
    c.add_layer(back);
    auto* front = new EffectLayerC();
    front->set_name("Front");
    c.add_layer(front);

    // Takes index 0, which is what the ref_index of 0 below points to; scene.bin gets index 1 and
    // the stock file index 2.
    files.add_folder("images", nullptr)->set_value(4);
    auto* i = new FakeImporter();
    i->ref_index = 0;
    FileHandleC* h = files.add_file(i, nullptr);
    h->set_name("scene.bin");
    h->set_value(12);
    files.add_file(dynamic_cast<ImportableC*>(get_stock_scene_desc()->create()), nullptr)->set_name("stock");

    DocumentWriterC w;
    w.open_memory();
    // The device goes first, and the cut test relies on that. Codes are combined with OR, so an
    // error from an early step is still there at the check.
    uint32_t result = w.write_device(OPENGL_DEVICE_CLASS_ID, "OpenGL Device Driver");
    result |= w.write_file_list(&files);
    result |= w.write_composition(&c);
    result |= w.write_music("music/track.mp3");
    result |= w.close();
    EXPECT_EQ(result, IO_OK);
    return w.get_bytes();
}

class DocumentRoundTrip : public PlayerFixture {};

TEST_F(DocumentRoundTrip, WrittenAndReadBackTheSame)
{
    CompositionC c;
    FileListC files;
    ASSERT_EQ(load(full_document(c, files)), 0);
    EXPECT_TRUE(boxes.empty());

    CompositionC* r = player->GetComposition();
    EXPECT_EQ(r->get_width(), 800);
    EXPECT_EQ(r->get_height(), 450);
    EXPECT_EQ(r->get_bpm(), 133.5);
    EXPECT_EQ(r->get_timing_a(), 4);
    EXPECT_EQ(r->get_timing_b(), 2);
    EXPECT_EQ(r->get_length(), 40960);
    EXPECT_EQ(r->get_background(), RgbaC(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_STREQ(r->get_name(), "Main");
    ASSERT_EQ(r->get_layer_count(), c.get_layer_count());
    for (int32_t l = 0; l < c.get_layer_count(); ++l) {
        EffectLayerC* want = c.get_layer(l);
        EffectLayerC* got = r->get_layer(l);
        EXPECT_STREQ(got->get_name(), want->get_name());
        EXPECT_EQ(got->get_flags(), want->get_flags());
        EXPECT_EQ(*got->get_segments(), *want->get_segments());
        ASSERT_EQ(got->get_effect_count(), want->get_effect_count());
        for (int32_t e = 0; e < want->get_effect_count(); ++e) {
            EffectPluginC* we = want->get_effect(e);
            EffectPluginC* ge = got->get_effect(e);
            ASSERT_NE(ge, nullptr);
            EXPECT_EQ(ge->get_class_id(), we->get_class_id());
            EXPECT_STREQ(ge->get_name(), we->get_name());
            EXPECT_EQ(ge->get_flags(), we->get_flags());
            EXPECT_EQ(*ge->get_segments(), *we->get_segments());
        }
    }

    FileListC* rf = player->GetFileList();
    ASSERT_EQ(rf->get_count(), files.get_count());
    for (int32_t i = 0; i < files.get_count(); ++i) {
        EXPECT_STREQ(rf->get(i)->get_name(), files.get(i)->get_name());
        EXPECT_EQ(rf->get(i)->get_value(), files.get(i)->get_value());
        EXPECT_EQ(rf->get(i)->is_folder(), files.get(i)->is_folder());
        EXPECT_EQ(rf->get(i)->get_id(), i);
        if (!files.get(i)->is_folder()) {
            EXPECT_EQ(rf->get(i)->get_importable()->get_class_id(), files.get(i)->get_importable()->get_class_id());
        }
    }
    EXPECT_EQ(dynamic_cast<FakeImporter*>(rf->get(1)->get_importable())->ref, rf->get(0));
    EXPECT_EQ(player->GetMusicFileName(), "music/track.mp3");
    EXPECT_EQ(rf->find_file("scene.bin", CLASS_KIND_IMPORTABLE, FAKE_IMPORTER_ID), rf->get(1));
    EXPECT_EQ(rf->find_file("scene.bin", CLASS_KIND_ANY, ClassKeyC()), rf->get(1));
    EXPECT_EQ(rf->find_file("scene.bin", CLASS_KIND_IMAGE_IMPORTABLE, ClassKeyC()), nullptr);
    EXPECT_EQ(rf->find_file("images", CLASS_KIND_ANY, ClassKeyC()), nullptr);  // folders hold no file
}

// Where the top-level chunks end: a document cut there is still whole.
std::set<size_t> top_level_ends(const std::vector<uint8_t>& bytes)
{
    // Expects a well-formed document: a size of 0 would keep the loop at the same place. Sizes
    // include the 12-byte header, so adding one to the start of a chunk gives the start of the
    // next, beginning at 14, just after the signature.
    std::set<size_t> ends;
    size_t at = 14;
    while (at + 12 <= bytes.size()) {
        uint32_t size = uint32_t(bytes[at + 8]) | uint32_t(bytes[at + 9]) << 8 | uint32_t(bytes[at + 10]) << 16 |
                        uint32_t(bytes[at + 11]) << 24;
        at += size;
        ends.insert(at);
    }
    return ends;
}

TEST_F(DocumentRoundTrip, CutAtEveryByteEndsWithAClearCode)
{
    CompositionC c;
    FileListC files;
    std::vector<uint8_t> bytes = full_document(c, files);
    std::set<size_t> ends = top_level_ends(bytes);
    for (size_t length = 1; length < bytes.size(); ++length) {
        SCOPED_TRACE("cut at " + std::to_string(length));
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + ptrdiff_t(length));
        int32_t result = load(cut);
        if (length < 14) {
            EXPECT_EQ(result, 6);
        } else if (length <= 15) {
            // At 14 only the signature is left, and at 15 the single extra byte still counts as no
            // data.
            EXPECT_EQ(result, 2);
        } else if (ends.count(length) != 0 || ends.count(length - 1) != 0) {
            // A whole prefix, or one with a single stray byte (the end test is the last byte); the
            // device comes first, so every such prefix has one.
            EXPECT_EQ(result, 0);
        } else {
            // The chunk that was cut ends with the block: what it still holds loads, or its
            // reader stops with a code.
            EXPECT_TRUE(result == 0 || result == 2 || result == 5) << result;
        }
    }
}

TEST_F(DocumentRoundTrip, CorruptSizesEndWithAClearCode)
{
    CompositionC c;
    FileListC files;
    std::vector<uint8_t> bytes = full_document(c, files);
    // Moves one byte at a time, so the pattern lands on ids, versions, counts and text as well as
    // on size fields.
    for (size_t at = 14; at + 4 <= bytes.size(); ++at) {
        // 0, 4 and 11 are smaller than a header and 13 is one byte more than it; the others are
        // the largest positive, the lowest negative and -1 when read as signed.
        for (uint32_t size : {0u, 4u, 11u, 13u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
            std::vector<uint8_t> bad = bytes;
            for (int b = 0; b < 4; ++b) {
                bad[at + size_t(b)] = uint8_t(size >> (8 * b));
            }
            // Code 3 is allowed here, unlike in the cut test, because damage to the device chunk
            // can leave the document without a graphics device. Code 6 is not, because the
            // signature is untouched.
            int32_t result = load(bad);
            EXPECT_TRUE(result == 0 || result == 2 || result == 3 || result == 5) << "at " << at << ": " << result;
        }
    }
}

} // namespace
