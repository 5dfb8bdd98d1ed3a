/*
 * Saves, loads, animates, dumps and destroys textures. The stream tests lay out object records by
 * hand, where ids tie a texture to its image, and either compare them with what a Stream saves or
 * have a Stream load them. The stream holds what it loaded, so the plain pointers got from it are
 * good only while it lives. The remaining tests work on textures built in place, with fakes
 * standing in for the registry, the files and the renderers.
 */
#include "engine/core/Texture.h"

#include "engine/core/Controller.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "engine/render/Renderer.h"
#include "kit/core/FileParamC.h"
#include "tests/engine/core/ByteWriter.h"
#include "tests/engine/core/ImageFakes.h"
#include "tests/TempPath.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

using Fixture::Bytes;

// The texture's 120 bytes after its Object part, field by field.
Bytes& TextureFields(Bytes& b, std::int32_t correction, float priority, std::int32_t image, std::int32_t envmap = 0,
                     std::int32_t firstCombine = 0)
{
    // In order: correction, apply, blend colour, uvMode, filter, mipmap, priority, envmap. These
    // are ten values of 4 bytes, so 40 of the 120.
    b.I32(correction).I32(0).F32(0).F32(0).F32(0).I32(0).I32(0).I32(0).F32(priority).I32(envmap);
    b.F32(0).F32(0).F32(0).I32(firstCombine);
    // The other fifteen combine values. With the 16 bytes above, these 60 and the image id's 4,
    // the record comes to 40 + 16 + 60 + 4 = 120 bytes.
    for (int i = 1; i < 16; ++i) b.I32(0);
    return b.I32(image);
}

TEST(TextureTest, DefaultRecord)
{
    Pointer<Texture> texture = new Texture;
    Stream stream;
    stream.Insert(texture.Get());
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(stream.SaveToMemory(bytes));
    Bytes expected;
    // A new texture saves correction 1, priority 1 and zeros elsewhere, image id 0 standing for no
    // image. The memory form begins with the objects themselves, with no version line.
    expected.Top().Obj("WmlTexture", 1);
    TextureFields(expected, 1, 1.0f, 0);
    EXPECT_EQ(bytes, expected.data);
    EXPECT_EQ(texture->GetDiskUsed(), 17 + 10 + 120);  // the Object part with "WmlTexture", then the fields
}

TEST(TextureTest, OlderStreamsEndAfterThePriority)
{
    // A scene file of version 1.02: correction ... priority, then the image id.
    Bytes record;
    record.Raw("Ravov3O Version 1.02", 20).U8(0);
    // The image id follows the priority directly, giving 40 bytes of fields where the full record
    // has 120. A new texture has correction 1, so the 0 found later must have come from the
    // stream.
    record.Top().Obj("WmlTexture", 1).I32(0).I32(3).F32(0.5f).F32(0.25f).F32(0).I32(2).I32(1).I32(6).F32(0.75f).I32(2);
    record.Obj("WmlImage", 2, "pic", 1);
    const std::string path = test_support::UniqueTempPath("texture_102.vsk");
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(record.data.data(), 1, record.data.size(), f);
        std::fclose(f);
    }
    Stream stream;
    ASSERT_TRUE(stream.LoadFromFile(path));
    std::remove(path.c_str());
    auto* texture = As<Texture>(stream.GetObjectAt(0));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->correction, 0);
    EXPECT_EQ(texture->apply, 3);
    EXPECT_EQ(texture->blendColor, ColorRGB(0.5f, 0.25f, 0));
    EXPECT_EQ(texture->uvMode, 2);
    EXPECT_EQ(texture->filter, 1);
    EXPECT_EQ(texture->mipmap, 6);
    EXPECT_EQ(texture->priority, 0.75f);
    EXPECT_EQ(texture->envmap, 0);
    ASSERT_NE(texture->GetImage(), nullptr);
    EXPECT_STREQ(texture->GetImage()->GetName(), "pic");
    EXPECT_EQ(texture->GetImage()->GetFlag(), 1);
}

// Only a read from offset 0 makes the stream version 1.6; further in, the stream keeps the version
// it has, and the texture reads the record of that version.
TEST(TextureTest, StartOffsetDecidesTheRecordRead)
{
    struct Case {
        const char* name;
        bool readBefore;  // the stream has read a memory form from offset 0 already
        std::int32_t offset;
        bool fullRecord;
        std::int32_t version;
    };
    // A new stream holds version -101 until something sets it. The second case thus reads the
    // short record, while the third keeps the 106 that its first read left.
    const Case cases[] = {
        {"memory form", false, 0, true, 106},
        {"new stream further in", false, 4, false, -101},
        {"further in after a memory form", true, 4, true, 106},
    };
    const std::int32_t live = Object::GetLiveCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes;
        bytes.Raw("pad!", static_cast<std::size_t>(c.offset));
        bytes.Top().Obj("WmlTexture", 1);
        if (c.fullRecord) {
            // Envmap 7 sits where the short record has its image id, so a read by the wrong
            // version would look for object 7 and not find the image with id 2.
            TextureFields(bytes, 1, 0.5f, 2, 7);
        } else {
            bytes.I32(1).I32(0).F32(0).F32(0).F32(0).I32(0).I32(0).I32(0).F32(0.5f).I32(2);
        }
        bytes.Obj("WmlImage", 2, "pic");
        Stream stream;
        if (c.readBefore) {
            // An empty read succeeds with null data; starting at offset 0 is enough to set the
            // version.
            ASSERT_TRUE(stream.LoadFromMemory(0, 0, nullptr));
        }
        ASSERT_TRUE(stream.LoadFromMemory(c.offset, bytes.Size(), bytes.data.data()));
        EXPECT_EQ(stream.GetVersion(), c.version);
        auto* texture = As<Texture>(stream.GetObjectAt(0));
        ASSERT_TRUE(texture && texture->GetImage());
        EXPECT_EQ(texture->priority, 0.5f);
        EXPECT_EQ(texture->envmap, c.fullRecord ? 7 : 0);
        EXPECT_STREQ(texture->GetImage()->GetName(), "pic");
    }
    EXPECT_EQ(Object::GetLiveCount(), live);
}

TEST(TextureTest, ImageSharedByTwoTexturesIsCountedByEach)
{
    Bytes bytes;
    bytes.Top().Obj("WmlTexture", 1);
    // Both textures name image 3, whose record comes after theirs, so the stream has to link them
    // by id after reading.
    TextureFields(bytes, 1, 1.0f, 3);
    bytes.Top().Obj("WmlTexture", 2);
    TextureFields(bytes, 1, 1.0f, 3);
    bytes.Obj("WmlImage", 3);
    const std::int32_t live = Object::GetLiveCount();
    {
        // The stream must be gone before the live count is compared, since it keeps the loaded
        // objects alive.
        Stream stream;
        ASSERT_TRUE(stream.LoadFromMemory(0, bytes.Size(), bytes.data.data()));
        auto* a = As<Texture>(stream.GetObjectAt(0));
        auto* b = As<Texture>(stream.GetObjectAt(1));
        ASSERT_TRUE(a && b && a->GetImage());
        EXPECT_EQ(a->GetImage(), b->GetImage());
        EXPECT_EQ(a->GetImage()->GetRefCount(), 2);
    }
    EXPECT_EQ(Object::GetLiveCount(), live);
}

TEST(TextureTest, ExposesTheImageFileParameterUnderItsName)
{
    Fixture::FakeFiles files;
    DudaRenderContext host;
    host.SetForFileLoading(&files, nullptr);
    Fixture::FakeRegistry registry;
    host.registry = &registry;
    Pointer<Image> image = new Image;
    image->InitDudaState(&host);
    Pointer<Texture> unnamed = new Texture, named = new Texture, bare = new Texture;
    unnamed->SetImage(image.Get());
    named->SetImage(image.Get());
    named->SetName("wall");
    // ExposeParams returns 0 whether or not it registers anything, so the registry has to be
    // looked at. Of the three textures, the unnamed one appears as "?" and the one with no image
    // adds no entry.
    EXPECT_EQ(unnamed->ExposeParams(&host), 0);
    EXPECT_EQ(named->ExposeParams(&host), 0);
    EXPECT_EQ(bare->ExposeParams(&host), 0);
    EXPECT_EQ(registry.names, (std::vector<std::string>{"?", "wall"}));
    const std::vector<ParamC*> exposed{image->GetFileParam()};
    EXPECT_EQ(registry.params, (std::vector<std::vector<ParamC*>>{exposed, exposed}));
    host.registry = nullptr;
    EXPECT_EQ(named->ExposeParams(&host), 0);  // without a registry nothing happens
}

TEST(TextureTest, TimeUpdateRunsControllersThenTheImage)
{
    struct Marker : Controller {
        bool Update(float t) override { time = t; return true; }
        float time = -1;
    };
    TimeBaseC timeBase(120.0, 4, 4);
    Fixture::ContextInForce scope;
    scope.context.SetForDrawing(nullptr, &timeBase, nullptr);
    Pointer<Texture> texture = new Texture;
    Pointer<Marker> marker = new Marker;
    texture->AttachController(marker.Get());
    texture->UpdateTime(0.25f);  // no image: only the controllers
    EXPECT_EQ(marker->time, 0.25f);
    texture->SetImage(new Image);
    texture->UpdateTime(1.0f);
    // The image keeps a converted time: with the time base set above, 1.0 becomes 2048.
    EXPECT_EQ(texture->GetImage()->GetTime(), 2048);
}

TEST(TextureTest, ParameterIdsReachEveryAnimatedSetting)
{
    Pointer<Texture> texture = new Texture;
    *texture->FindParam<std::int32_t>(1674) = 0;
    *texture->FindParam<ColorRGB>(1676) = {1, 2, 3};
    *texture->FindParam<std::int32_t>(1680) = 2;
    *texture->FindParam<ColorRGB>(1681) = {4, 5, 6};
    // Each slot gets its own number, id 1682 writing 1 to combine[0] and id 1697 writing 16 to
    // combine[15], so a shifted mapping would show at either end.
    for (std::int32_t id = 1682; id <= 1697; ++id) *texture->FindParam<std::int32_t>(id) = id - 1681;
    EXPECT_EQ(texture->correction, 0);
    EXPECT_EQ(texture->blendColor, ColorRGB(1, 2, 3));
    EXPECT_EQ(texture->envmap, 2);
    EXPECT_EQ(texture->borderColor, ColorRGB(4, 5, 6));
    EXPECT_EQ(texture->combine[0], 1);
    EXPECT_EQ(texture->combine[15], 16);
    EXPECT_EQ(texture->FindParam(1673).address, nullptr);
    EXPECT_EQ(texture->FindParam(1698).address, nullptr);
}

TEST(TextureTest, DestructionReleasesItsGraphicsResourceInEveryRenderer)
{
    struct Releasing : Renderer {
        void ReleaseTexture(Texture* texture) override
        {
            // The handle is recorded as it was on entry, before it is cleared: second sees 17 and
            // sets 0, then first is still called, with 0.
            released.push_back(texture->rendererHandle);
            texture->rendererHandle = 0;
        }
        std::vector<std::uint32_t> released;
    };
    Pointer<Releasing> first = new Releasing, second = new Releasing;
    Pointer<Texture> texture = new Texture;
    texture->rendererHandle = 17;
    texture = nullptr;
    // The renderer made last is asked first and clears the handle.
    EXPECT_EQ(second->released, std::vector<std::uint32_t>{17});
    EXPECT_EQ(first->released, std::vector<std::uint32_t>{0});
}

TEST(TextureTest, Dump)
{
    Pointer<Texture> texture = new Texture;
    texture->combine[0] = 9;  // outside its enumeration
    texture->combine[15] = 2;
    texture->uvMode = 4;
    auto tree = texture->DumpFields(true);
    ASSERT_EQ(tree->GetStringCount(), 26);
    EXPECT_EQ(*tree->GetString(1), "correction = PERSPECTIVE");
    EXPECT_EQ(*tree->GetString(2), "apply = REPLACE");
    EXPECT_EQ(*tree->GetString(3), "");
    EXPECT_EQ(*tree->GetString(4), "CombineFuncAlpha = REPLACE");
    EXPECT_EQ(*tree->GetString(10), "CombineSrc2Alpha = TEXTURE");
    EXPECT_EQ(*tree->GetString(16), "CombineOp2Alpha = SRC_COLOR");
    EXPECT_EQ(*tree->GetString(18), "CombineScaleAlpha = FOUR");
    EXPECT_EQ(*tree->GetString(19), "uv mode = CLAMP_BORDER_S_CLAMP_BORDER_T");
    EXPECT_EQ(*tree->GetString(22), "envmap = NONE");
    EXPECT_EQ(*tree->GetString(23), "blend color = (r: 0.000000, g: 0.000000, b: 0.000000)");
    EXPECT_EQ(tree->GetChildCount(), 1);
    // The image adds a second child next to the one that is there without it; being unnamed, it
    // shows only its type.
    texture->SetImage(new Image);
    tree = texture->DumpFields(true);
    ASSERT_EQ(tree->GetChildCount(), 2);
    EXPECT_EQ(*tree->GetChild(1)->GetString(0), "WmlImage");
}

}  // namespace
}  // namespace Vesk
