/*
 * Checks how an image gets from its name to a file's picture, and what it answers when a step on
 * that way is absent. Most tests build the image with BoundImage, which makes the file parameter
 * through the fake lookup, and then query, draw, save or dump it. Drawing and time also depend on
 * the render context in force, so those tests open a ContextInForce around the calls. The chunk
 * tests write a document in memory, load it into a fresh image and fill the reader's patches by
 * hand, as a document would.
 */
#include "engine/core/Image.h"

#include "engine/core/StringTree.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/FileParamC.h"
#include "tests/engine/core/ImageFakes.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

using Fixture::ContextInForce;
using Fixture::FakeFiles;
using Fixture::FakePicture;
using Fixture::FakeRegistry;

// An image named `name` bound, through InitDudaState, to the file the lookup has for it.
Pointer<Image> BoundImage(FakeFiles& files, const char* name)
{
    // The name has to be set before InitDudaState, which looks the file up by it. Object::SetName
    // is called directly so that the image stays out of the registry behind Image::Find. The
    // context is a local that ends with this function, while the handles belong to files, which
    // must therefore outlive the image's use of them.
    Pointer<Image> image = new Image;
    image->Object::SetName(name);
    DudaRenderContext host;
    host.SetForFileLoading(&files, nullptr);
    image->InitDudaState(&host);
    return image;
}

// An image that is meant to have a file but has none answers as a single pixel of one byte,
// without data. Clearing the flag gives zeros instead.
TEST(ImageTest, QueriesByBinding)
{
    FakeFiles files;
    // Width, height and depth all differ from the fake's defaults and from each other, so swapped
    // or default values would show. A depth of 32 bits must come back as 32 / 8 = 4 bytes a pixel.
    auto* picture = new FakePicture(ClassKeyC(1, 2), 8, 4, 32);
    files.Add("pic.png", picture);
    struct Case {
        const char* what;
        Pointer<Image> image;
        std::int32_t format, width, height, bpp;
        bool data;
    };
    Pointer<Image> unflagged = new Image;
    unflagged->SetFlag(0);
    Case cases[] = {
        {"not bound to a file", unflagged, 0, 0, 0, 0, false},
        {"before its state is made", new Image, 2, 1, 1, 1, false},
        {"no such file", BoundImage(files, "other.png"), 2, 1, 1, 1, false},
        {"bound", BoundImage(files, "pic.png"), 2, 8, 4, 4, true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.image->GetFormat(), c.format);
        EXPECT_EQ(c.image->GetWidth(), c.width);
        EXPECT_EQ(c.image->GetHeight(), c.height);
        EXPECT_EQ(c.image->GetQuantity(), c.width * c.height);
        EXPECT_EQ(c.image->GetBytesPerPixel(), c.bpp);
        EXPECT_EQ(c.image->GetData() != nullptr, c.data);
    }
    // The image hands out the importer's own pixel pointer, not a copy. Index 3 is the "bound"
    // case, so the order of the table matters here.
    EXPECT_EQ(cases[3].image->GetData(), picture->get_data());
    EXPECT_EQ(files.lastKind, CLASS_KIND_IMAGE_IMPORTABLE);
}

// For "wall.jpg.001" the lookup must be asked for "wall.jpg". The width of 4 is the fake's default
// and proves that the picture was reached, since an image without a file gives 1.
TEST(ImageTest, FileIsLookedUpByTheNameCutAtItsSecondDot)
{
    FakeFiles files;
    files.Add("wall.jpg", new FakePicture);
    Pointer<Image> image = BoundImage(files, "wall.jpg.001");
    EXPECT_EQ(files.asked.back(), "wall.jpg");
    EXPECT_EQ(image->GetWidth(), 4);
    // An unnamed image finds no file and stays unbound.
    Pointer<Image> unnamed = BoundImage(files, nullptr);
    EXPECT_NE(unnamed->GetFileParam(), nullptr);
    EXPECT_EQ(unnamed->GetWidth(), 1);
    // An image not bound to a file makes no parameter.
    Pointer<Image> off = new Image;
    off->SetFlag(0);
    // With the flag cleared a null context is accepted, and the result is still 0.
    EXPECT_EQ(off->InitDudaState(nullptr), 0);
    EXPECT_EQ(off->GetFileParam(), nullptr);
}

// UpdateTime turns seconds into ticks of the context's time base. Without a context it keeps the
// old time, while a context without a time base sets the time to 0.
TEST(ImageTest, TimeFollowsTheRenderContext)
{
    TimeBaseC timeBase(120.0, 4, 4);  // 2048 ticks per second
    Pointer<Image> image = new Image;
    image->UpdateTime(1.5f);
    EXPECT_EQ(image->GetTime(), 0);  // no context: the time stays
    {
        ContextInForce scope;
        scope.context.SetForDrawing(nullptr, &timeBase, nullptr);
        // 1.5 seconds x 2048 ticks = 3072.
        image->UpdateTime(1.5f);
        EXPECT_EQ(image->GetTime(), 3072);
        // -0.0001 x 2048 is about -0.2, which truncation makes 0 where rounding down would give
        // -1.
        image->UpdateTime(-0.0001f);  // truncated toward zero
        EXPECT_EQ(image->GetTime(), 0);
        // Leaves 2 x 2048 = 4096 behind, so that the next check can see the time survive the end
        // of the context.
        image->UpdateTime(2.0f);
    }
    image->UpdateTime(9.0f);
    EXPECT_EQ(image->GetTime(), 4096);
    // A context is in force again, but no time base was ever set in it.
    ContextInForce noTimeBase;
    image->UpdateTime(9.0f);
    EXPECT_EQ(image->GetTime(), 0);
}

// The importer's class key decides the path: the two listed keys go through bind, and any other
// key goes through bind_texture with flags 48. The third key differs from the second by one in its
// last digit, so both halves of the key have to be compared.
TEST(ImageTest, BindForDrawByImporter)
{
    struct Case {
        const char* what;
        ClassKeyC id;
        bool own;  // the system's importers bind themselves
    };
    const Case cases[] = {
        {"PNG importer", ClassKeyC(0x12C4AA04, 0xEA423B32), true},
        {"JPEG importer", ClassKeyC(0x12C4AA04, 0xEA423B33), true},
        {"any other image importable", ClassKeyC(0x12C4AA04, 0xEA423B34), false},
    };
    TimeBaseC timeBase(120.0, 4, 4);
    // Made-up addresses that are compared and passed on but must never be dereferenced.
    auto* device = reinterpret_cast<GraphicsDeviceC*>(0x1000);
    auto* devices = reinterpret_cast<DeviceSetC*>(0x2000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFiles files;
        auto* picture = new FakePicture(c.id);
        files.Add("p", picture);
        Pointer<Image> image = BoundImage(files, "p");
        ContextInForce scope;
        scope.context.SetForDrawing(device, &timeBase, devices);
        // Has to come after the context is in force, or the image's time would stay 0 and the
        // frame time below would not be 0.5 x 2048 = 1024.
        image->UpdateTime(0.5f);
        // Neither 0 nor 1, so the check below proves that BindForDraw wrote to it.
        std::uint8_t created = 9;
        // The result is a status: the 7 that the fake's bind returns is not passed on.
        EXPECT_EQ(image->BindForDraw(created), 0);
        EXPECT_EQ(created, 1);
        EXPECT_EQ(picture->frameTime, 1024);
        EXPECT_EQ(picture->frameDevices, devices);
        EXPECT_EQ(picture->frameTimeBase, &timeBase);
        EXPECT_EQ(picture->boundDevice, device);
        EXPECT_EQ(picture->binds, c.own ? 1 : 0);
        EXPECT_EQ(picture->textureBinds, c.own ? 0 : 1);
        if (!c.own) { EXPECT_EQ(picture->bindFlags, 48u); }
        // The importer says whether it made the texture now.
        EXPECT_EQ(image->BindForDraw(created), 0);
        // The fake's bind reports 1 once and then 0. On the bind_texture path the importer reports
        // nothing, and created is 1 on every draw here.
        EXPECT_EQ(created, c.own ? 0 : 1);
    }
}

// Status 1 means the image is not meant to have a file, and 2 means that the context or the file
// is absent. In these cases created keeps its old value, so a caller must look at the status
// first.
TEST(ImageTest, BindForDrawWithNothingToBind)
{
    FakeFiles files;
    files.Add("p", new FakePicture);
    Pointer<Image> bound = BoundImage(files, "p");
    Pointer<Image> missing = BoundImage(files, "q");
    Pointer<Image> off = new Image;
    off->SetFlag(0);
    std::uint8_t created = 5;
    // There is no context yet, and still the result is 1 and not 2: the flag is tested before the
    // context.
    EXPECT_EQ(off->BindForDraw(created), 1);
    EXPECT_EQ(bound->BindForDraw(created), 2);  // no render context
    ContextInForce scope;
    EXPECT_EQ(missing->BindForDraw(created), 2);
    // This image never had its state made, so it has no file parameter at all, unlike the one
    // whose file was not found.
    EXPECT_EQ(Pointer<Image>(new Image)->BindForDraw(created), 2);
    EXPECT_EQ(created, 5);
}

// The chunks of one image inside a document of their own.
std::vector<std::uint8_t> SaveState(Image& image, std::int32_t& result)
{
    // The bytes are taken after close. The name "T" and the number 1 are the ones the tests give
    // to the reader when they open these bytes. The status of SaveDudaState goes out through
    // result, so the caller can check it as well.
    ChunkWriterC writer;
    writer.open_memory("T", 1);
    result = image.SaveDudaState(writer);
    EXPECT_EQ(writer.close(), 0u);
    return writer.get_bytes();
}

// Saving writes the file's index in place of a pointer. Loading leaves a patch that holds this
// index and the address of the slot waiting for the handle. File "b" has index 1, so the final
// width of 5 instead of 3 proves that the index survived.
TEST(ImageTest, DudaStateRoundTripsThroughTheDocumentsPatches)
{
    FakeFiles files;
    files.Add("a", new FakePicture(ClassKeyC(1, 2), 3, 3));
    files.Add("b", new FakePicture(ClassKeyC(1, 2), 5, 5));
    Pointer<Image> saved = BoundImage(files, "b");
    std::int32_t result = -1;
    const std::vector<std::uint8_t> bytes = SaveState(*saved, result);
    EXPECT_EQ(result, 0);

    Pointer<Image> loaded = new Image;
    ChunkReaderC reader(nullptr);
    ASSERT_EQ(reader.open_memory(bytes.data(), bytes.size(), "T", 1), 0u);
    // A load that reaches the end of the chunks without an error returns 1 here.
    EXPECT_EQ(loaded->LoadDudaState(reader), 1);
    ASSERT_NE(loaded->GetFileParam(), nullptr);
    // The document fills the patches with its handles after the last chunk.
    ASSERT_EQ(reader.get_patch_count(), 1);
    *reader.get_patch_slot(0) = files.Handle(static_cast<std::size_t>(reader.get_patch_index(0)));
    // Until the slot above is filled the parameter has no file, so the size may be asked for only
    // now.
    EXPECT_EQ(loaded->GetWidth(), 5);
}

// A repeated parameter chunk must not leave the reader with a slot inside a destroyed object: the
// first parameter has to live as long as its patch can still be written. The last chunk decides
// which file the image ends up with.
TEST(ImageTest, SecondParameterChunkReplacesTheFirstAndPatchesStaySafe)
{
    FakeFiles files;
    files.Add("a", new FakePicture(ClassKeyC(1, 2), 3, 3));
    files.Add("b", new FakePicture(ClassKeyC(1, 2), 5, 5));
    Pointer<Image> first = BoundImage(files, "a");
    Pointer<Image> second = BoundImage(files, "b");
    // Chunk 0 holding two parameter chunks.
    ChunkWriterC writer;
    // Each begin_chunk needs its own end_chunk. The two parameter chunks and the unknown one all
    // lie inside the state chunk, which is closed last.
    writer.open_memory("T", 1);
    writer.begin_chunk(Image::CHUNK_STATE, 1);
    for (Image* image : {first.Get(), second.Get()}) {
        writer.begin_chunk(Image::CHUNK_PARAM, 1);
        image->GetFileParam()->save(&writer);
        writer.end_chunk();
    }
    writer.begin_chunk(0x2222, 1);  // unknown: skipped
    writer.end_chunk();
    writer.end_chunk();
    ASSERT_EQ(writer.close(), 0u);

    Pointer<Image> loaded = new Image;
    ChunkReaderC reader(nullptr);
    ASSERT_EQ(reader.open_memory(writer.get_data(), writer.get_size(), "T", 1), 0u);
    EXPECT_EQ(loaded->LoadDudaState(reader), 1);
    // Both parameters left a patch; filling the first one's must not write into freed memory.
    ASSERT_EQ(reader.get_patch_count(), 2);
    // Patch 0 belongs to the replaced parameter and is filled like the other, because a document
    // fills every patch without knowing which parameters are still in use.
    for (std::int32_t i = 0; i < reader.get_patch_count(); ++i)
        *reader.get_patch_slot(i) = files.Handle(static_cast<std::size_t>(reader.get_patch_index(i)));
    EXPECT_EQ(loaded->GetWidth(), 5);
}

// An image without a file parameter still writes its state chunk, with id 0 and size 0, and
// loading that chunk creates no parameter.
TEST(ImageTest, UnboundStateIsAnEmptyChunk)
{
    Pointer<Image> image = new Image;
    std::int32_t result = -1;
    const std::vector<std::uint8_t> bytes = SaveState(*image, result);
    EXPECT_EQ(result, 0);
    ChunkReaderC reader(nullptr);
    ASSERT_EQ(reader.open_memory(bytes.data(), bytes.size(), "T", 1), 0u);
    ASSERT_EQ(reader.open_chunk(), 0u);
    EXPECT_EQ(reader.get_chunk_id(), 0u);
    EXPECT_EQ(reader.get_chunk_size(), 0u);
    reader.close();
    // Opened anew because the checks above have already read past the chunk's header.
    ASSERT_EQ(reader.open_memory(bytes.data(), bytes.size(), "T", 1), 0u);
    EXPECT_EQ(image->LoadDudaState(reader), 1);
    EXPECT_EQ(image->GetFileParam(), nullptr);
}

// Damage inside a nested chunk must come out of LoadDudaState as an error status, distinct from
// both 0 and the 1 of a normal end.
TEST(ImageTest, BrokenStateEndsTheLoad)
{
    // A parameter chunk claiming more bytes than the document holds.
    ChunkWriterC writer;
    writer.open_memory("T", 1);
    writer.begin_chunk(Image::CHUNK_STATE, 1);
    writer.begin_chunk(Image::CHUNK_PARAM, 1);
    writer.write_u32(0x10);
    writer.write_u32(1);
    // Claims 400 bytes, though the chunk ends right after this number.
    writer.write_u32(400);
    writer.end_chunk();
    writer.end_chunk();
    ASSERT_EQ(writer.close(), 0u);
    Pointer<Image> image = new Image;
    ChunkReaderC reader(nullptr);
    ASSERT_EQ(reader.open_memory(writer.get_data(), writer.get_size(), "T", 1), 0u);
    const std::int32_t status = image->LoadDudaState(reader);
    EXPECT_NE(status, 0);
    EXPECT_NE(status, 1);
}

// Image::Find knows images named by the constructor or by Image::SetName. The first image under a
// name keeps the entry, and an entry must be gone once its image is destroyed, since Find hands
// out a bare pointer.
TEST(ImageTest, NameRegistry)
{
    Pointer<Image> a = new Image("sky");
    EXPECT_EQ(Image::Find("sky"), a.Get());
    {
        Pointer<Image> b = new Image("sky");  // the first entry is kept
        EXPECT_EQ(Image::Find("sky"), a.Get());
    }
    // The second "sky" has been destroyed by now, and its end must not remove the entry that
    // belongs to the first.
    EXPECT_EQ(Image::Find("sky"), a.Get());
    a->SetName("ground");
    EXPECT_EQ(Image::Find("sky"), nullptr);
    EXPECT_EQ(Image::Find("ground"), a.Get());
    // A rename the registry does not see must not leave an entry behind when the image goes.
    a->Object::SetName("other");
    // Drops the last reference. The image is called "other" at this point but registered as
    // "ground", so removing the entry by the current name would leave a dangling pointer under the
    // old one.
    a = nullptr;
    EXPECT_EQ(Image::Find("ground"), nullptr);
    EXPECT_EQ(Image::Find("other"), nullptr);
    Pointer<Image> fromStream = new Image;
    fromStream->Object::SetName("loaded");
    EXPECT_EQ(Image::Find("loaded"), nullptr);
}

// The result tells whether there was a registry to talk to, not whether the parameter was added.
// No file "p" exists here, which shows that the parameter can be exposed before its file is found.
TEST(ImageTest, ExposesItsFileParameterIntoARegistryGroup)
{
    FakeFiles files;
    Pointer<Image> image = BoundImage(files, "p");
    DudaRenderContext host;
    EXPECT_FALSE(image->ExposeFileParam(&host, 1000));
    FakeRegistry registry;
    host.registry = &registry;
    const std::int32_t key = registry.FindOrAddNamedGroup("tex");
    EXPECT_TRUE(image->ExposeFileParam(&host, key));
    // 4711 would be group 3711 while there is just one, so the fake's AddParam answers -1, and the
    // result is true all the same.
    EXPECT_TRUE(image->ExposeFileParam(&host, 4711));  // no such group: nothing added
    ASSERT_EQ(registry.params.size(), 1u);
    EXPECT_EQ(registry.params[0], std::vector<ParamC*>{image->GetFileParam()});
}

// The height is one more than the width, so exchanged lines would be noticed.
TEST(ImageTest, Dump)
{
    FakeFiles files;
    files.Add("p", new FakePicture(ClassKeyC(1, 2), 6, 7));
    Pointer<Image> image = BoundImage(files, "p");
    auto tree = image->DumpFields(true);
    ASSERT_EQ(tree->GetStringCount(), 4);
    EXPECT_EQ(*tree->GetString(0), "WmlImage <p>");
    EXPECT_EQ(*tree->GetString(1), "type = RGB888");
    EXPECT_EQ(*tree->GetString(2), "width = 6");
    EXPECT_EQ(*tree->GetString(3), "height = 7");
    image->SetFlag(0);
    EXPECT_EQ(*image->DumpFields(true)->GetString(1), "");
}

}  // namespace
}  // namespace Vesk
