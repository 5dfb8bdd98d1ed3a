/*
 * Writes a document to memory, loads it through the player and checks that a file parameter again
 * points at the right files. The importer defined here passes its own save and load on to that
 * parameter, so the parameter's file references travel inside the importer's chunk. The test
 * compares handles with entries of the loaded list, since those of the source list belong to other
 * objects.
 */
#include "kit/core/DocumentWriterC.h"
#include "kit/core/FileHandleC.h"
#include "kit/core/FileListC.h"
#include "kit/core/FileParamC.h"
#include "tests/startup/player/PlayerFixture.h"

namespace {

constexpr ClassKeyC FILE_USER_ID(0x11110000, 0x00000010);

// An importer holding a file parameter, as an effect's picture source does.
class FileUser : public ImportableC
{
public:
    static constexpr uint32_t CHUNK_PARAM = 0x20;

    // The parameter is created with the importer and released in the destructor, so param is valid
    // for the importer's whole life.
    FileUser() : param(FileParamC::create_new(nullptr, "Source", 1, 0, true, CLASS_KIND_ANY, ClassKeyC())) {}
    ~FileUser() override { param->release(); }

    PluginObjectC* create() override { return new FileUser(); }
    EditableC* create_from(EditableC*) override { return new FileUser(); }
    uint32_t save(ChunkWriterC* writer) override
    {
        uint32_t result = writer->begin_chunk(CHUNK_PARAM, 1);
        result |= param->save(writer);
        return result | writer->end_chunk();
    }
    uint32_t load(ChunkReaderC* reader) override
    {
        // The reader is already inside the chunk here, so the parameter reads just what its own
        // save wrote there.
        return read_chunks(reader, [&](uint32_t id, uint32_t) { return id == CHUNK_PARAM ? param->load(reader) : IO_OK; });
    }
    ClassKindC get_class_kind() const override { return CLASS_KIND_IMPORTABLE; }
    ClassKeyC get_class_id() const override { return FILE_USER_ID; }
    const char* get_class_name() const override { return "File User"; }

    FileParamC* param;
};

const PluginClass::ClassDescC* file_user_desc()
{
    static FakeDesc desc(FILE_USER_ID, CLASS_KIND_IMPORTABLE, [] { return (PluginObjectC*)new FileUser(); });
    return &desc;
}

class FileParamPatch : public PlayerFixture {};

// The parameter's constant and keys name files by list index; the document loader's own patch
// pass must turn them into the loaded handles, folders counted.
TEST_F(FileParamPatch, FileParameterSurvivesTheDocumentsPatchPass)
{
    FileListC files;
    // The folder takes an index too: folder 0, a.png 1, b.png 2, user 3. If folders were not
    // counted, each reference would land on the wrong entry.
    FileHandleC* folder = files.add_folder("pictures", nullptr);
    FileHandleC* a = files.add_file(new FakeImporter(), folder);
    a->set_name("a.png");
    FileHandleC* b = files.add_file(new FakeImporter(), folder);
    b->set_name("b.png");
    auto* user = new FileUser();
    files.add_file(user, nullptr)->set_name("user");
    // Set before the animated flag, this becomes the constant; the calls after the flag make keys
    // at their ticks.
    user->param->set_file(0, b);
    user->param->set_flags(user->param->get_flags() | ParamC::FLAG_ANIMATED);
    user->param->set_file(100, a);
    // A key may hold no file, and this one must come back as null rather than as some list entry.
    user->param->set_file(200, nullptr);
    user->param->set_file(300, b);

    DocumentWriterC w;
    w.open_memory();
    uint32_t written = w.write_device(OPENGL_DEVICE_CLASS_ID, "OpenGL Device Driver");
    written |= w.write_file_list(&files);
    written |= w.close();
    ASSERT_EQ(written, IO_OK);

    // The fixture doesn't know this class, so it has to be registered before the load that creates
    // it.
    player->RegisterClassDesc(file_user_desc());
    ASSERT_EQ(load(w.get_bytes()), 0);
    EXPECT_TRUE(boxes.empty());
    FileListC* loaded = player->GetFileList();
    ASSERT_EQ(loaded->get_count(), 4);
    auto* got = dynamic_cast<FileUser*>(loaded->get(3)->get_importable());
    ASSERT_NE(got, nullptr);

    // File time is the tick minus that of the key in force. Tick 50 lies before the first key and
    // takes that key's file, giving 50 - 100 = -50; tick 250 falls under the empty key at 200,
    // giving 50.
    const struct { int tick; FileHandleC* want; int file_time; } reads[] = {
        {50, loaded->get(1), -50}, {100, loaded->get(1), 0}, {250, nullptr, 50}, {300, loaded->get(2), 0}};
    for (const auto& r : reads) {
        FileHandleC* h = nullptr;
        int file_time = 0;
        got->param->get_file(r.tick, h, file_time);
        EXPECT_EQ(h, r.want) << "tick " << r.tick;
        EXPECT_EQ(file_time, r.file_time) << "tick " << r.tick;
    }
    // With the flag off the keys are ignored, which shows the constant was patched as well: b.png,
    // index 2.
    got->param->set_flags(got->param->get_flags() & ~ParamC::FLAG_ANIMATED);
    FileHandleC* constant = nullptr;
    int file_time = 0;
    got->param->get_file(0, constant, file_time);
    EXPECT_EQ(constant, loaded->get(2));
}

} // namespace
