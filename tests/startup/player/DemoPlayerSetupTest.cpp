/*
 * Checks what DemoPlayer holds before and after Init and that it can read a document without Init.
 * Init adds the stock classes to the player's registry, which also takes classes registered
 * earlier and creates objects from their ids. One case examines the stock class descriptions on
 * their own, comparing each with the object it creates. The last case writes a document in memory
 * and reads it through a reader that shares the player's registry.
 */
#include "kit/core/ClassDescC.h"
#include "kit/core/CompositionC.h"
#include "kit/core/DeviceSetC.h"
#include "kit/core/DocumentFormat.h"
#include "kit/core/DocumentWriterC.h"
#include "kit/core/EffectPluginC.h"
#include "kit/core/ImportableC.h"
#include "kit/core/StockClasses.h"
#include "startup/player/DemoPlayer.h"
#include "startup/player/MemoryDocumentReader.h"
#include "tests/startup/player/FakeClasses.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DemoPlayerSetup, InitRegistersTheStockClassesInOrder)
{
    DemoPlayer player;
    player.RegisterClassDesc(fake_importer_desc());  // before Init, and found like any other
    // The handle is an arbitrary marker, checked below to have been stored in g_instance_handle
    // unchanged.
    ASSERT_TRUE(player.Init(reinterpret_cast<void*>(0x42), true));
    EXPECT_TRUE(player.IsFullscreen());
    EXPECT_EQ(g_instance_handle, reinterpret_cast<void*>(0x42));
    EXPECT_NE(player.GetDeviceSet(), nullptr);
    PluginRegistryC* registry = player.GetRegistry();
    // One class from the test and three stock ones. The earlier registration keeps index 0, so
    // Init must append and not start the list over.
    ASSERT_EQ(registry->get_class_count(), 4);
    EXPECT_EQ(registry->get_class(0), fake_importer_desc());
    EXPECT_STREQ(registry->get_class(1)->get_name(), "Scene");
    EXPECT_STREQ(registry->get_class(2)->get_name(), "Scene to Image");
    EXPECT_STREQ(registry->get_class(3)->get_name(), "Scene Effect");
    std::unique_ptr<PluginObjectC> made(registry->create_instance(FAKE_IMPORTER_ID));
    // Looked up by id, and the cast proves that the object is of the test's own class.
    EXPECT_NE(dynamic_cast<FakeImporter*>(made.get()), nullptr);
}

TEST(DemoPlayerSetup, StockClassesAreWhatTheirKindSays)
{
    struct Case
    {
        const PluginClass::ClassDescC* desc;
        ClassKindC kind;
        int32_t type;
    };
    for (Case c : {Case{get_stock_scene_desc(), CLASS_KIND_IMPORTABLE, 2},
                   Case{get_stock_scene_to_image_desc(), CLASS_KIND_IMAGE_IMPORTABLE, 2},
                   Case{get_stock_scene_effect_desc(), CLASS_KIND_EFFECT, 1}}) {
        SCOPED_TRACE(c.desc->get_name());
        EXPECT_EQ(c.desc->get_class_kind(), c.kind);
        EXPECT_EQ(c.desc->get_class_type(), c.type);
        // Owned through the base class; the casts below just look at the object.
        std::unique_ptr<PluginObjectC> object(c.desc->create());
        // Effects and importables derive from different classes, so each needs its own cast. The
        // object must report the same id as its description, and an importable the same kind too.
        if (c.kind == CLASS_KIND_EFFECT) {
            auto* effect = dynamic_cast<EffectPluginC*>(object.get());
            ASSERT_NE(effect, nullptr);
            EXPECT_EQ(effect->get_class_id(), c.desc->get_class_id());
        } else {
            auto* importable = dynamic_cast<ImportableC*>(object.get());
            ASSERT_NE(importable, nullptr);
            EXPECT_EQ(importable->get_class_id(), c.desc->get_class_id());
            EXPECT_EQ(importable->get_class_kind(), c.kind);
        }
    }
}

TEST(DemoPlayerSetup, AnUnusedPlayerReleasesNothingButItsRegistry)
{
    // Its destructor also runs here, with all four pointers below still null.
    DemoPlayer player;
    EXPECT_EQ(player.GetComposition(), nullptr);
    EXPECT_EQ(player.GetFileList(), nullptr);
    EXPECT_EQ(player.GetDeviceSet(), nullptr);
    EXPECT_EQ(player.GetTimeBase(), nullptr);
}

} // namespace

namespace {

TEST(DemoPlayerSetup, ReadingBeforeInitHasADocumentToFill)
{
    DemoPlayer player;
    player.RegisterClassDesc(fake_graphics_device_desc());
    DocumentWriterC w;
    w.open_memory();
    // The device comes before the composition in this document, so reading must not rely on the
    // composition being first.
    w.write_device(OPENGL_DEVICE_CLASS_ID, "OpenGL Device Driver");
    CompositionC c;
    // An arbitrary length that is recognised again after reading.
    c.set_length(99);
    w.write_composition(&c);
    // Uses the player's own registry, so the device class registered above is known to the reader.
    MemoryDocumentReader reader(player.GetRegistry());
    ASSERT_EQ(reader.OpenMemory(w.get_data(), int32_t(w.get_size()), DOCUMENT_SIGNATURE, DOCUMENT_SIGNATURE_LENGTH), 0u);
    // A player has no composition or device set before Init, as the test above shows, so reading
    // has to provide both. The result 0 means success.
    EXPECT_EQ(player.ReadDocument(&reader), 0);
    // Stops the test here on null, because the next line reads through the pointer.
    ASSERT_NE(player.GetComposition(), nullptr);
    EXPECT_EQ(player.GetComposition()->get_length(), 99);
    EXPECT_EQ(player.GetDeviceSet()->get_count(), 1);
}

} // namespace
