/*
 * Builds documents in memory or in temporary files, loads them through a DemoPlayer and checks the
 * return code, the message boxes shown and the state the player is left in. Most cases sit in one
 * table: a row's build function makes the bytes, a shared loop loads them into a new player, and
 * an optional check inspects that player. Well-formed documents come from DocumentWriterC, while
 * broken ones are written chunk by chunk or as raw bytes. The remaining tests cover bad arguments,
 * real files, repeated loads, progress reports and the calls that InitEffects makes on a loaded
 * document.
 */
#include "kit/core/CompositionC.h"
#include "kit/core/DeviceSetC.h"
#include "kit/core/DocumentFormat.h"
#include "kit/core/DocumentWriterC.h"
#include "kit/core/EffectLayerC.h"
#include "kit/core/FileHandleC.h"
#include "kit/core/FileListC.h"
#include "tests/TempPath.h"
#include "tests/startup/player/DocumentBytes.h"
#include "tests/startup/player/PlayerFixture.h"

#include <cstdio>
#include <fstream>
#include <functional>

namespace {

constexpr ClassKeyC UNKNOWN_ID(0x12345678, 0x9ABCDEF0);
// Starts the box of a load that fails after the signature was accepted. Collected error texts
// follow it under one heading; without them the box holds just this.
constexpr char FAILED[] = "Loading file failed.\n\n";
constexpr char NO_DEVICE[] = "No default device driver.";

using Build = std::function<std::vector<uint8_t>()>;
using Check = std::function<void(DemoPlayer&)>;

// A document made by the writer: devices first so most cases only differ in what follows.
std::vector<uint8_t> doc(const std::function<void(DocumentWriterC&)>& body, bool with_device = true)
{
    DocumentWriterC w;
    w.open_memory();
    if (with_device) {
        w.write_device(OPENGL_DEVICE_CLASS_ID, "OpenGL Device Driver");
    }
    body(w);
    // ASSERT_EQ cannot be used in a function that returns a value, so a failed close is only
    // recorded and the bytes are returned anyway.
    EXPECT_EQ(w.close(), IO_OK);
    return w.get_bytes();
}

// The caller owns the returned pointer. ref_index is the place in the file list, counted from 0,
// that the importer refers to; NO_REF means it refers to nothing.
FakeImporter* importer(int32_t ref_index = FakeImporter::NO_REF)
{
    auto* i = new FakeImporter();
    i->ref_index = ref_index;
    return i;
}

// The writer saves without taking ownership.
void write_file(DocumentWriterC& w, const char* name, int32_t ref_index = FakeImporter::NO_REF, int32_t value = -1)
{
    std::unique_ptr<FakeImporter> i(importer(ref_index));
    w.write_file(name, i.get(), value);
}

// The cast gives null for an importable of another class and callers use the result directly, so i
// must be the index of a file made by write_file.
FakeImporter* importer_at(DemoPlayer& p, int32_t i)
{
    return dynamic_cast<FakeImporter*>(p.GetFileList()->get(i)->get_importable());
}

// A layer whose segment list claims `count` pairs but holds one, followed by a chunk of its layer.
std::vector<uint8_t> segment_doc(int32_t count)
{
    return doc([count](DocumentWriterC& w) {
        ChunkWriterC* c = w.get_chunk_writer();
        c->begin_chunk(DOCUMENT_CHUNK_COMPOSITION, DOCUMENT_VERSION_NEWEST);
        c->begin_chunk(0x2200, 1);  // a layer
        c->begin_chunk(0x2210, 1);  // its name, flags and segments
        c->write_str("");
        c->write_u32(0);
        c->write_i32(0);
        c->write_i32(count);
        c->write_i32(10);
        c->write_i32(20);
        c->end_chunk();
        // This chunk's 12-byte header follows the single pair directly. With a count of 2 the
        // loader wants 8 more bytes, and a read past the end of the 0x2210 chunk would find them
        // here; the expected code 5 shows that reads stop at the chunk's end.
        c->begin_chunk(0x2299, 1);
        c->end_chunk();
        c->end_chunk();
        c->end_chunk();
    });
}

// The last chunk's size field says more than the document holds.
std::vector<uint8_t> oversized_last_chunk()
{
    std::vector<uint8_t> bytes = doc([](DocumentWriterC& w) { w.write_music("song.mp3"); });
    // The music chunk comes last and takes 22 bytes: 12 of header, 2 of string length and 8 of
    // name. Its size field is 8 bytes into the header, so it starts 14 bytes before the end of the
    // document.
    const size_t size_field = bytes.size() - (12 + 2 + 8) + 8;
    // The field is little-endian and held 22, so its two upper bytes are already 0.
    bytes[size_field] = 0xE8;  // 1000
    bytes[size_field + 1] = 0x03;
    return bytes;
}

// A marker that is neither null nor a real handle. Rows with a bad patch index, such as 5 in a
// list of three files or -1, expect ref still to hold it: a failed patch must leave the slot
// alone, not clear it.
FileHandleC* const UNTOUCHED = reinterpret_cast<FileHandleC*>(uintptr_t(0xBAD));

// One row of the table. Rows may stop after boxes, but one that sets graphics_device_class has to
// fill check as well, with nullptr if there is nothing to inspect.
struct LoadCase
{
    const char* name;
    Build build;
    // In this table 0 is success, 2 a document with nothing after the signature, 3 a document
    // without a graphics device, 5 a chunk that cannot be read or an object that cannot be
    // created, and 6 a wrong signature.
    int32_t result;
    std::vector<std::string> boxes;
    Check check = nullptr;
    bool graphics_device_class = true;
};

// The two music rows near the end fail for different reasons. In TruncatedMusicName the string
// claims 50 characters, but its 16-byte chunk has room for 2. In MusicNameTooLongForTheLoader the
// sizes agree, and the 2048 characters are more than the loader accepts.
std::vector<LoadCase> cases()
{
    return {
        {"CompleteDocument",
         [] { return doc([](DocumentWriterC& w) {
                 write_file(w, "a.bin");
                 CompositionC c;
                 w.write_composition(&c);
                 w.write_music("song.mp3");
             }); },
         0, {},
         [](DemoPlayer& p) {
             EXPECT_EQ(p.GetMusicFileName(), "song.mp3");
             ASSERT_EQ(p.GetFileList()->get_count(), 1);
             EXPECT_STREQ(p.GetFileList()->get(0)->get_name(), "a.bin");
             EXPECT_EQ(p.GetDeviceSet()->get_count(), 1);
         }},
        {"MissingImporterStopsTheLoad",
         [] { return doc([](DocumentWriterC& w) {
                 ChunkWriterC* c = w.get_chunk_writer();
                 c->begin_chunk(0x1000, 0x10000);
                 c->write_u32(UNKNOWN_ID.get_a());
                 c->write_u32(UNKNOWN_ID.get_b());
                 c->write_str("pic.png");
                 c->end_chunk();
                 // Follows the chunk that fails, so the empty music name in the check proves that
                 // the load stopped there.
                 w.write_music("late.mp3");
             }); },
         5,
         {std::string(FAILED) + "Following error occured:\n- Load File: Importable pic.png (0x12345678, 0x9abcdef0)"
                                " cannot be created. Propably missing DLL.\n"},
         [](DemoPlayer& p) { EXPECT_EQ(p.GetMusicFileName(), ""); }},
        {"ClassOfAnotherKindIsNoImporter",
         [] { return doc([](DocumentWriterC& w) {
                 FakeEffect e;
                 ChunkWriterC* c = w.get_chunk_writer();
                 // From version 0x10001 on, the flags and the value come before the class key;
                 // version 0x10000 starts with the key.
                 c->begin_chunk(0x1000, 0x10001);
                 c->write_i32(0);
                 c->write_i32(-1);
                 // This class can be created, but as an effect. The loader wants an importable
                 // here and reports it just like an unknown class.
                 c->write_u32(FAKE_EFFECT_ID.get_a());
                 c->write_u32(FAKE_EFFECT_ID.get_b());
                 c->write_str("fx");
                 c->end_chunk();
             }); },
         5,
         {std::string(FAILED) + "Following error occured:\n- Load File: Importable fx (0x11110000, 0x00000002)"
                                " cannot be created. Propably missing DLL.\n"}},
        {"MissingDeviceDriver",
         [] { return doc([](DocumentWriterC& w) { w.write_device(ClassKeyC(0xAAAA0000, 1), "Box Device"); }); },
         5,
         {std::string(FAILED) + "Following error occured:\n- Device driver: Device driver Box Device (0xaaaa0000, "
                                "0x00000001) cannot be created. Propably missing DLL.\n"}},
        {"NewerFileChunkTakesNoIndex",
         [] { return doc([](DocumentWriterC& w) {
                 write_file(w, "a", 1);
                 ChunkWriterC* c = w.get_chunk_writer();
                 // Version 0x10002 is newer than the loader understands, so the chunk is skipped
                 // without failing the load.
                 c->begin_chunk(0x1000, 0x10002);
                 c->write_u32(0xFFFFFFFF);
                 c->end_chunk();
                 write_file(w, "b");
             }); },
         0, {},
         [](DemoPlayer& p) {
             ASSERT_EQ(p.GetFileList()->get_count(), 2);
             // File a refers to index 1. The skipped chunk was not counted, so b has that index.
             // Since b is loaded after a, the reference can be filled in only once later files are
             // known.
             EXPECT_EQ(importer_at(p, 0)->ref, p.GetFileList()->get(1));
         }},
        {"FolderTakesAnIndex",
         [] { return doc([](DocumentWriterC& w) {
                 w.write_folder("pics", 7);
                 write_file(w, "a", 0, 3);
             }); },
         0, {},
         [](DemoPlayer& p) {
             // Folders and files share one numbering: the folder is 0 and file a is 1, so a's
             // reference to 0 means the folder.
             FileHandleC* folder = p.GetFileList()->get(0);
             EXPECT_TRUE(folder->is_folder());
             EXPECT_STREQ(folder->get_name(), "pics");
             EXPECT_EQ(folder->get_value(), 7);
             EXPECT_EQ(p.GetFileList()->get(1)->get_value(), 3);
             EXPECT_EQ(importer_at(p, 1)->ref, folder);
         }},
        {"OldFileChunkHasNoFlagsAndValueMinusOne",
         [] { return doc([](DocumentWriterC& w) {
                 ChunkWriterC* c = w.get_chunk_writer();
                 c->begin_chunk(0x1000, 0x10000);
                 c->write_u32(FAKE_IMPORTER_ID.get_a());
                 c->write_u32(FAKE_IMPORTER_ID.get_b());
                 c->write_str("old.bin");
                 c->end_chunk();
             }); },
         0, {},
         [](DemoPlayer& p) {
             ASSERT_EQ(p.GetFileList()->get_count(), 1);
             EXPECT_STREQ(p.GetFileList()->get(0)->get_name(), "old.bin");
             EXPECT_EQ(p.GetFileList()->get(0)->get_value(), -1);
         }},
        // Patching failures are collected but neither fail the load nor show.
        {"PatchPastTheEnd",
         [] { return doc([](DocumentWriterC& w) {
                 write_file(w, "a", 5);
                 write_file(w, "b");
                 write_file(w, "c");
             }); },
         0, {}, [](DemoPlayer& p) { EXPECT_EQ(importer_at(p, 0)->ref, UNTOUCHED); }},
        {"NegativePatchIndex",
         [] { return doc([](DocumentWriterC& w) { write_file(w, "a", -1); }); },
         0, {}, [](DemoPlayer& p) { EXPECT_EQ(importer_at(p, 0)->ref, UNTOUCHED); }},
        {"PatchToAFileWhoseClassWasSkipped",
         [] { return doc([](DocumentWriterC& w) { write_file(w, "a", 0); }); },
         0, {}, [](DemoPlayer& p) { EXPECT_EQ(importer_at(p, 0)->ref, p.GetFileList()->get(0)); }},
        {"NoDeviceChunk",
         [] { return doc([](DocumentWriterC& w) { CompositionC c; w.write_composition(&c); }, false); },
         3, {NO_DEVICE, FAILED},
         [](DemoPlayer& p) {
             // Although the load returns 3, a default graphics device has been put into the set.
             EXPECT_NE(p.GetDeviceSet()->find_by_kind(CLASS_KIND_GRAPHICS_DEVICE), nullptr);
         }},
        {"OnlyAnotherKindOfDevice",
         [] { return doc([](DocumentWriterC& w) { w.write_device(FAKE_DRIVER_ID, "other"); }, false); },
         3, {NO_DEVICE, FAILED}},
        {"NoDeviceAndNoDeviceClass",
         [] { return doc([](DocumentWriterC& w) { w.write_music("m.mp3"); }, false); },
         3,
         {NO_DEVICE, std::string(FAILED) + "Following error occured:\nLoad Doc: Could not initialise graphics device.\n"},
         [](DemoPlayer& p) { EXPECT_EQ(p.GetDeviceSet()->get_count(), 0); }, false},
        // A patch failure is not shown by itself, but its text is kept for a later failure's box.
        {"PatchTextJoinsALaterFailure",
         [] { return doc([](DocumentWriterC& w) { write_file(w, "a", 5); }, false); },
         3,
         {NO_DEVICE, std::string(FAILED) + "Following error occured:\nLoad Doc: FileHandle patching failed.\n"
                                           "Load Doc: Could not initialise graphics device.\n"},
         nullptr, false},
        // Stored documents may end with a size field too large: the chunk ends with the block.
        {"LastChunkPastTheEndStillLoads", oversized_last_chunk, 0, {},
         [](DemoPlayer& p) { EXPECT_EQ(p.GetMusicFileName(), "song.mp3"); }},
        {"SegmentListHoldingWhatItClaims", [] { return segment_doc(1); }, 0, {},
         [](DemoPlayer& p) {
             ASSERT_EQ(p.GetComposition()->get_layer_count(), 1);
             const auto& segments = p.GetComposition()->get_layer(0)->get_segments()->get_segment_list();
             EXPECT_EQ(segments, (std::vector<SegmentListC::Segment>{{10, 20}}));
         }},
        {"SegmentListClaimingMorePairsThanItHolds", [] { return segment_doc(2); }, 5, {FAILED}},
        {"WrongSignature", [] { return DocumentBytes().raw("VOVAV|DUZODUDX").bytes(); }, 6,
         {"File is in wrong format."}},
        {"ShortSignature", [] { return DocumentBytes().raw("VOVAV").bytes(); }, 6, {"File is in wrong format."}},
        {"NothingAfterTheSignature", [] { return DocumentBytes().signature().bytes(); }, 2, {FAILED}},
        {"TruncatedMusicName",
         [] { return DocumentBytes().signature().header(0x4000, 0x10001, 16).u16(50).raw("ab").bytes(); },
         5, {FAILED}},
        {"MusicNameTooLongForTheLoader",
         [] { return DocumentBytes().signature().header(0x4000, 0x10001, 12 + 2 + 2048).str(std::string(2048, 'm')).bytes(); },
         5, {FAILED}},
    };
}

class DocumentLoad : public PlayerFixture {};

TEST_F(DocumentLoad, Cases)
{
    for (const LoadCase& c : cases()) {
        SCOPED_TRACE(c.name);
        // The list belongs to the fixture, so without this a row would also see the boxes of
        // earlier rows.
        boxes.clear();
        player = make_player(c.graphics_device_class);
        EXPECT_EQ(load(c.build()), c.result);
        EXPECT_EQ(boxes, c.boxes);
        if (c.check) {
            c.check(*player);
        }
    }
}

// A null pointer, a size of 0 and a negative size are turned down before a document is created,
// which is why the composition is still null.
TEST_F(DocumentLoad, NoDataIsThreeWithoutABox)
{
    uint8_t byte = 0;
    EXPECT_EQ(player->LoadDocumentFromMemory(nullptr, 10), 3);
    EXPECT_EQ(player->LoadDocumentFromMemory(&byte, 0), 3);
    EXPECT_EQ(player->LoadDocumentFromMemory(&byte, -4), 3);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(player->GetComposition(), nullptr);
}

TEST_F(DocumentLoad, FromAFile)
{
    EXPECT_EQ(player->LoadDocument((::testing::TempDir() + "no-such-document.dmo").c_str()), 3);
    EXPECT_EQ(boxes, std::vector<std::string>{"Cannot open file for input."});

    boxes.clear();
    std::string wrong = test_support::UniqueTempPath("wrong-format.dmo");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the player opens it.
    std::ofstream(wrong, std::ios::binary) << "VOVAV|DUZODUDX";
    EXPECT_EQ(player->LoadDocument(wrong.c_str()), 6);
    EXPECT_EQ(boxes, std::vector<std::string>{"File is in wrong format."});
    std::remove(wrong.c_str());

    boxes.clear();
    std::string path = test_support::UniqueTempPath("document.dmo");
    DocumentWriterC w;
    w.open(path.c_str());
    w.write_device(OPENGL_DEVICE_CLASS_ID, "OpenGL Device Driver");
    w.write_music("from-file.mp3");
    ASSERT_EQ(w.close(), IO_OK);
    EXPECT_EQ(player->LoadDocument(path.c_str()), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(player->GetMusicFileName(), "from-file.mp3");
    std::remove(path.c_str());
}

TEST_F(DocumentLoad, EveryLoadStartsFromANewDocument)
{
    auto bytes = doc([](DocumentWriterC& w) { write_file(w, "a"); });
    ASSERT_EQ(load(bytes), 0);
    ASSERT_EQ(load(bytes), 0);  // the first document is released, not kept or added to
    EXPECT_EQ(player->GetFileList()->get_count(), 1);
}

std::vector<float> g_progress;

TEST_F(DocumentLoad, ProgressAfterEveryChunk)
{
    // 1000 bytes: the first chunk ends at byte 250, the second at the end.
    auto bytes = DocumentBytes().signature().header(0x7777, 1, 236).fill(224).header(0x7777, 1, 750).fill(738);
    // 14 bytes of signature, then 12 + 224 and 12 + 738; the sizes 236 and 750 include the
    // headers.
    ASSERT_EQ(bytes.size(), 1000u);
    g_progress.clear();
    player->SetProgressCallback([](float f) { g_progress.push_back(f); });
    load(bytes.bytes());
    // A report of 0 comes before the first chunk, then one follows each chunk: 250 / 1000 and 999
    // / 1000.
    ASSERT_EQ(g_progress.size(), 3u);
    EXPECT_EQ(g_progress[0], 0.0f);
    EXPECT_FLOAT_EQ(g_progress[1], 0.25f);
    EXPECT_FLOAT_EQ(g_progress[2], 0.999f);  // the last seek stops at the last byte
}

TEST_F(DocumentLoad, InitEffectsInDocumentOrderSkippingEmptyPlaces)
{
    CompositionC c;
    for (const char* layer_name : {"L0", "L1"}) {
        auto* layer = new EffectLayerC();
        layer->set_name(layer_name);
        for (const char* effect_name : {"e0", "e1"}) {
            auto* e = new FakeEffect();
            e->set_name((std::string(layer_name) + effect_name).c_str());
            layer->add_effect(e);
        }
        c.add_layer(layer);
    }
    auto bytes = doc([&](DocumentWriterC& w) {
        write_file(w, "a");
        w.write_folder("f");
        write_file(w, "b");
        w.write_composition(&c);
    });
    ASSERT_EQ(load(bytes), 0);
    // The null entries are added to the loaded composition, not to the document: a null effect at
    // the end of layer 0 and a null layer after L1. InitEffects has to step over both.
    player->GetComposition()->get_layer(0)->add_effect(nullptr);
    player->GetComposition()->add_layer(nullptr);
    player->InitEffects(1);
    // Effects are initialised layer by layer, and the importables after them. The folder between
    // the two files adds no line.
    EXPECT_EQ(fake_log(), (std::vector<std::string>{"effect L0e0 1", "effect L0e1 1", "effect L1e0 1",
                                                    "effect L1e1 1", "importable 1", "importable 1"}));
}

TEST_F(DocumentLoad, InitEffectsHandsTheDeviceSetAndTheCompositionsTempo)
{
    CompositionC c;
    c.set_tempo(120.0, 4, 3);  // 256 x 120 x 4 / 60 ticks per second
    auto* layer = new EffectLayerC();
    layer->add_effect(new FakeEffect());
    c.add_layer(layer);
    ASSERT_EQ(load(doc([&](DocumentWriterC& w) {
                  write_file(w, "a");
                  w.write_composition(&c);
              })),
              0);
    player->InitEffects(1);
    ASSERT_EQ(fake_init_args().size(), 2u);
    for (const FakeInitArgs& args : fake_init_args()) {
        EXPECT_EQ(args.devices, player->GetDeviceSet());
        // 256 x 120 x 4 / 60 is exactly 2048, which a double holds without rounding, so plain
        // equality works. The third tempo argument, 3, plays no part in it.
        EXPECT_EQ(args.ticks_per_second, 2048.0);
    }
}

TEST_F(DocumentLoad, InitEffectsWithoutADocumentDoesNothing)
{
    DemoPlayer empty;
    empty.InitEffects(1);
    EXPECT_TRUE(fake_log().empty());
}

} // namespace
