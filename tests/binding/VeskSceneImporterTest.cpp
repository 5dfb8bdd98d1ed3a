/*
 * Takes small scenes through the importer's two ways in, a scene file and a document's chunks, and
 * checks that both give the same result. MakeWorld builds the scene, WriteWorld puts it in a
 * temporary file, and SampleBox, CameraNames and SaveAndLoad turn an importer into values that can
 * be compared. The later tests feed hand-written chunks to load to pin its status codes and edge
 * cases. The current render context is shared global state, so the tests also check that it is
 * null again after loading and saving, failures included.
 */
#include "binding/QuaternionDudaController.h"
#include "binding/SceneFile.h"
#include "binding/VectorDudaControllers.h"
#include "binding/VeskSceneImporter.h"
#include "engine/core/Stream.h"
#include "engine/geometry/TriMesh.h"
#include "tests/TempPath.h"
#include "tests/binding/BindingFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace Vesk {
namespace {

// World: camera "Front" (holding camera "Inner"), group "Group" with camera "Back", and a box
// whose translation, rotation and visibility are keyed.
Pointer<Node> MakeWorld()
{
    Pointer<Node> world = new Node(4, 1);
    world->SetName("World");
    Pointer<CameraNode> front = new CameraNode(new Camera);
    front->SetName("Front");
    Pointer<CameraNode> inner = new CameraNode(new Camera);
    inner->SetName("Inner");
    front->AttachChild(inner.Get());
    Pointer<Node> group = new Node;
    group->SetName("Group");
    Pointer<CameraNode> back = new CameraNode(new Camera);
    back->SetName("Back");
    group->AttachChild(back.Get());
    Pointer<Node> box = new Node;
    box->SetName("Box");
    // The order of these three calls matters: SampleBox takes the box as child 2, and the expected
    // camera list follows the same order.
    world->AttachChild(front.Get());
    world->AttachChild(group.Get());
    world->AttachChild(box.Get());

    auto* move = new Vector3DudaController;
    move->SetName("move");
    move->SetFlag(1);
    // Only this controller is exposed, not the rotation one below. The import test expects a
    // single registry group, named after the box.
    move->SetExposed(1);
    move->SetParamId(Spatial::PARAM_LOCAL_TRANSLATE);
    Vector3RawKey a, b;
    // Two seconds is 4096 ticks in the time base of SampleBox, so the box moves 4 units along x in
    // each second.
    b.time = 2.0f;
    b.value.v[0] = 8.0f;
    move->SetRawKeys(std::make_unique<Vector3DudaController::RawKeys>(Vector3DudaController::RawKeys{a, b}));
    box->AttachController(move);

    auto* turn = new QuaternionDudaController;
    turn->SetFlag(1);
    turn->SetParamId(Spatial::PARAM_LOCAL_ROTATE);
    QuatRawKey q0, q1;
    q1.time = 2.0f;
    q1.rotation[0] = 0.0f;
    q1.rotation[3] = 1.0f;
    turn->SetRawKeys(std::make_unique<QuaternionDudaController::RawKeys>(QuaternionDudaController::RawKeys{q0, q1}));
    box->AttachController(turn);
    return world;
}

// The caller removes the file. A failed write is reported with EXPECT_TRUE because ASSERT_TRUE
// cannot be used in a function that returns a value.
std::string WriteWorld(Object* root)
{
    const std::string path = test_support::UniqueTempPath("world") + ".vesk";
    Stream stream;
    stream.Insert(root);
    EXPECT_TRUE(WriteSceneFile(stream, path));
    return path;
}

// Holds copies, since the next tick overwrites the box's own transform.
struct Sample {
    Vector3 translate;
    Quaternion rotate;
};

// The box at each tick, drawn as the player draws it.
std::vector<Sample> SampleBox(VeskSceneImporter& importer, std::initializer_list<std::int32_t> ticks)
{
    TimeBaseC timeBase(120.0, 4, 2);
    std::vector<Sample> samples;
    // The importer's root wraps what the file held, so the world is the root's first child and the
    // box is one level further down.
    Node* world = As<Node>(importer.GetSceneRoot()->GetChild(0).Get());
    Pointer<Spatial> box = world ? world->GetChild(2) : nullptr;
    for (std::int32_t tick : ticks) {
        DudaRenderContext context;
        context.SetForDrawing(nullptr, &timeBase, nullptr);
        context.SetTicks(tick);
        // The tick is set before the scope opens and before context.seconds is read. The scope
        // ends with each pass, so no context stays current between samples or after the last one.
        RenderContextScope scope(context);
        importer.GetSceneRoot()->UpdateWorldTransform(context.seconds);
        samples.push_back({box->LocalTranslate(), box->LocalRotate()});
    }
    return samples;
}

std::vector<std::string> CameraNames(const VeskSceneImporter& importer)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < importer.GetCameraCount(); ++i) names.emplace_back(importer.GetCamera(i)->GetName());
    return names;
}

// The importer's chunks inside one chunk, as a document keeps them, read back into `into`.
uint32_t SaveAndLoad(VeskSceneImporter& from, VeskSceneImporter& into)
{
    return Fixture::RoundTrip(
        [&](ChunkWriterC& w) {
            w.begin_chunk(0x1000, 0x10000);
            // The status is kept before the outer chunk is closed, so that it is the importer's
            // own result that is returned.
            const uint32_t status = from.save(&w);
            w.end_chunk();
            return status;
        },
        [&](ChunkReaderC& r) {
            r.open_chunk();
            return into.load(&r);
        });
}

TEST(VeskSceneImporter, ImportSaveAndLoadGiveTheSameScene)
{
    // The temporary Pointer lives until the end of this statement, which keeps the world alive
    // while it is written.
    const std::string path = WriteWorld(MakeWorld().Get());
    VeskSceneImporter imported;
    ASSERT_TRUE(imported.load_file(path.c_str(), nullptr));
    std::filesystem::remove(path);
    EXPECT_EQ(GetRenderContext(), nullptr);
    EXPECT_EQ(imported.get_file_name(), path);
    EXPECT_STREQ(imported.GetSceneRoot()->GetName(), "Scene");
    const std::vector<std::string> cameras{"Front", "Inner", "Back"};  // depth first, nested after their parent
    EXPECT_EQ(CameraNames(imported), cameras);
    const std::string info = imported.get_info();
    // World, Front, Inner, Group, Back and Box make the six. The cameras held by the camera nodes
    // are not counted.
    EXPECT_EQ(info.substr(0, 8), "6 nodes ");  // every node below the root
    ASSERT_EQ(imported.GetRegistry().GetCount(), 1);
    EXPECT_STREQ(imported.GetRegistry().GetByIndex(0)->get_name(), "Box");
    // Set after the import and before the save, so the loaded group can have this value only from
    // the chunks.
    imported.GetRegistry().GetByIndex(0)->set_flags(0x55);
    // At 2048 ticks a second these are 0, 0.5, 1, about 1.46, 2 and about 4.4 seconds: both keys,
    // points between them and one past the last.
    const auto ticks = {0, 1024, 2048, 3000, 4096, 9000};
    const std::vector<Sample> before = SampleBox(imported, ticks);
    // Tick 2048 is one second, halfway between the keys at 0 and 2 seconds, so x is 8 * 0.5 = 4.
    EXPECT_EQ(before[2].translate, Vector3(4, 0, 0));

    VeskSceneImporter loaded;
    EXPECT_EQ(SaveAndLoad(imported, loaded), 0u);
    EXPECT_EQ(GetRenderContext(), nullptr);
    EXPECT_EQ(loaded.get_file_name(), path);
    EXPECT_EQ(loaded.get_info(), info);
    EXPECT_EQ(CameraNames(loaded), cameras);
    ASSERT_EQ(loaded.GetRegistry().GetCount(), 1);
    EXPECT_EQ(loaded.GetRegistry().GetByIndex(0)->get_flags(), 0x55u);
    const std::vector<Sample> after = SampleBox(loaded, ticks);
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Compared exactly, not nearly: the keys must come through the chunks without any loss for
        // the same ticks to give the same values.
        EXPECT_EQ(after[i].translate, before[i].translate) << i;
        EXPECT_EQ(after[i].rotate, before[i].rotate) << i;
    }
    // A second load into the same importer starts the groups anew under new keys.
    EXPECT_EQ(SaveAndLoad(imported, loaded), 0u);
    EXPECT_EQ(loaded.GetRegistry().GetCount(), 1);
    EXPECT_NE(loaded.GetRegistry().Find(1001), nullptr);
}

// A spatial whose record is longer than it says, so no stream of it can be written.
class Liar : public Node {
public:
    static inline constinit const TypeRecord TYPE{"Liar", &Node::TYPE};
    const TypeRecord& GetType() const override { return TYPE; }
    std::int32_t GetDiskUsed() const override { return Node::GetDiskUsed() - 4; }
};

TEST(VeskSceneImporter, FailureCodesAndTheContextCleared)
{
    const std::string path = WriteWorld(MakeWorld().Get());
    VeskSceneImporter good;
    ASSERT_TRUE(good.load_file(path.c_str(), nullptr));
    std::filesystem::remove(path);
    struct Case {
        const char* what;
        std::function<void(ChunkWriterC&)> write;
        uint32_t result;
    };
    // Writes one chunk in version 104, the version the importer reads, with whatever payload the
    // body gives it.
    auto chunk = [](ChunkWriterC& w, uint32_t id, const std::function<void()>& body) {
        w.begin_chunk(id, 104);
        body();
        w.end_chunk();
    };
    // The expected results are load's status codes, 0 for success and 5 for a chunk that cannot be
    // read. Every chunk is optional, so "nothing" succeeds. An empty 0x4000 chunk fails in version
    // 104, where a count is due, but is passed over in version 1. The short stream chunk announces
    // 64 bytes and holds none, and the short name chunk lacks the four frame numbers after its
    // string.
    const Case cases[] = {
        {"a whole scene", [&](ChunkWriterC& w) { good.save(&w); }, 0},
        {"nothing", [](ChunkWriterC&) {}, 0},
        {"objects' chunks that fail", [&](ChunkWriterC& w) {
             // The valid scene goes first, so the load has already read good chunks when it meets
             // the bad one and must still report the failure.
             good.save(&w);
             chunk(w, 0x3000, [&] { w.write_u32(0); w.write_u32(100); w.write_u32(5000); });  // overlong chunk
         }, 5},
        {"a registry without its count", [&](ChunkWriterC& w) { chunk(w, 0x4000, [] {}); }, 5},
        {"a short stream chunk", [&](ChunkWriterC& w) { chunk(w, 0x2000, [&] { w.write_i32(64); }); }, 5},
        {"a short name chunk", [&](ChunkWriterC& w) { chunk(w, 0x1000, [&] { w.write_str("x"); }); }, 5},
        {"another version", [&](ChunkWriterC& w) { w.begin_chunk(0x4000, 1); w.end_chunk(); }, 0},
    };
    for (const Case& c : cases) {
        // A new importer for each case, so nothing read in one case can affect the next.
        VeskSceneImporter importer;
        const uint32_t result = Fixture::RoundTrip(
            [&](ChunkWriterC& w) {
                w.begin_chunk(0x1000, 0x10000);
                c.write(w);
                return w.end_chunk();
            },
            [&](ChunkReaderC& r) {
                r.open_chunk();
                return importer.load(&r);
            });
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(GetRenderContext(), nullptr) << c.what;
    }
    // This comes last because it spoils the scene for saving, and the cases above still save it.
    good.GetSceneRoot()->AttachChild(new Liar);
    ChunkWriterC writer;
    writer.open_memory("TEST", 4);
    EXPECT_EQ(good.save(&writer), VeskSceneImporter::SAVE_FAILED);
    EXPECT_EQ(GetRenderContext(), nullptr);
}

TEST(VeskSceneImporter, EdgesOfCamerasDurationAndNames)
{
    VeskSceneImporter empty;
    EXPECT_STREQ(empty.get_info(), "0 nodes | disk 0.00KB | mem 0.00KB");
    EXPECT_EQ(empty.GetCamera(0), nullptr);
    EXPECT_EQ(empty.GetCamera(-1), nullptr);
    EXPECT_EQ(empty.get_reference(-1), nullptr);
    EXPECT_EQ(empty.get_reference_count(), 0);
    // The time base is null here, so the zero rate has to be caught before the time base is used.
    EXPECT_EQ(empty.get_duration(nullptr), 0);  // frame rate 0: no division
    EXPECT_FALSE(empty.load_file("/nonexistent/scene.vesk", nullptr));

    struct Frames {
        int32_t rate, second, first, last, duration;
    };
    // The duration is (last - first) / rate seconds at 2048 ticks each: (40 - 10) / 30 is one
    // second, 2048. The rate of 0 gives 0, and a range that runs backwards is not clamped: (0 -
    // 50) / 25 is -2 seconds, -4096. The second number has no part in it.
    const Frames table[] = {{30, 7, 10, 40, 2048}, {30, 0, 5, 5, 0}, {0, 0, 0, 90, 0}, {25, 0, 50, 0, -4096}};
    for (const Frames& f : table) {
        VeskSceneImporter importer;
        Fixture::RoundTrip(
            [&](ChunkWriterC& w) {
                w.begin_chunk(0x1000, 0x10000);
                // The inner chunk has the same id as the outer one and is told apart by its
                // nesting. It holds the file name and then the rate, second, first and last
                // numbers, in the order GetFrameInfo returns them.
                w.begin_chunk(0x1000, 104);
                w.write_str("frames");
                for (int32_t v : {f.rate, f.second, f.first, f.last}) w.write_i32(v);
                w.end_chunk();
                return w.end_chunk();
            },
            [&](ChunkReaderC& r) {
                r.open_chunk();
                return importer.load(&r);
            });
        TimeBaseC timeBase(120.0, 4, 2);
        EXPECT_EQ(importer.get_duration(&timeBase), f.duration) << f.rate;
        // The start is the first frame's number itself, not converted to ticks, so it holds for a
        // rate of 0 too.
        EXPECT_EQ(importer.get_start_value(&timeBase), static_cast<float>(f.first));
        int32_t rate, second, first, last;
        importer.GetFrameInfo(rate, second, first, last);
        EXPECT_EQ(second, f.second);
    }
    // A stored first object that is a spatial but no node leaves the importer without a root.
    Pointer<TriMesh> mesh = new TriMesh;
    Stream alone;
    alone.Insert(mesh.Get());
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(alone.SaveToMemory(bytes));
    VeskSceneImporter rootless;
    EXPECT_EQ(Fixture::RoundTrip(
                  [&](ChunkWriterC& w) {
                      w.begin_chunk(0x1000, 0x10000);
                      w.begin_chunk(0x2000, 104);
                      // The byte count goes before the bytes, as the loader reads it first to know
                      // how much follows.
                      w.write_i32(static_cast<int32_t>(bytes.size()));
                      w.write(bytes.data(), static_cast<uint32_t>(bytes.size()));
                      w.end_chunk();
                      return w.end_chunk();
                  },
                  [&](ChunkReaderC& r) {
                      r.open_chunk();
                      return rootless.load(&r);
                  }),
              0u);
    // The load above returned 0 all the same, so a caller must test the root and not rely on the
    // status to know that there is a scene.
    EXPECT_EQ(rootless.GetSceneRoot(), nullptr);
    EXPECT_EQ(rootless.GetCameraCount(), 0);
    EXPECT_STREQ(rootless.get_info(), "0 nodes | disk 0.00KB | mem 0.00KB");

    // A name is kept whole in memory and saved as its first 255 characters.
    VeskSceneImporter named, copy;
    const std::string name = "/nonexistent/" + std::string(300, 'n');
    // The load fails, but the name is recorded anyway, and an importer with no scene can still be
    // saved.
    EXPECT_FALSE(named.load_file(name.c_str(), nullptr));
    EXPECT_EQ(named.get_file_name(), name);
    EXPECT_EQ(SaveAndLoad(named, copy), 0u);
    // The name has 13 + 300 = 313 characters, so the copy keeps the 13 of the folder part and 242
    // of the n's.
    EXPECT_EQ(std::string(copy.get_file_name()), name.substr(0, 255));
}

}  // namespace
}  // namespace Vesk
