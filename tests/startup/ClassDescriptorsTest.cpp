/*
 * Checks the descriptors that start-up hands to the player: first their class ids in order, then
 * what happens when a document names a class whose descriptor builds no object. For each such
 * class a new DemoPlayer gets all the descriptors and loads a small document from memory, and the
 * failure is read from the return value and from the message box observer.
 */
#include "startup/ClassDescriptors.h"

#include "kit/core/ClassDescC.h"
#include "kit/core/DocumentWriterC.h"
#include "kit/core/ImportableC.h"
#include "kit/core/PluginObjectC.h"
#include "platform/MessageBox.h"
#include "startup/player/DemoPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for an object of the class it names, so a document can refer to that class.
class Named : public ImportableC
{
public:
    explicit Named(ClassKeyC id) : m_id(id) {}
    PluginObjectC* create() override { return new Named(m_id); }
    EditableC* create_from(EditableC*) override { return nullptr; }
    uint32_t save(ChunkWriterC*) override { return 0; }
    uint32_t load(ChunkReaderC*) override { return 0; }
    ClassKindC get_class_kind() const override { return CLASS_KIND_IMPORTABLE; }
    ClassKeyC get_class_id() const override { return m_id; }
    const char* get_class_name() const override { return "named"; }

private:
    ClassKeyC m_id;
};

} // namespace

TEST(ClassDescriptorsTest, HandedOverInStartUpOrder)
{
    const ClassKeyC expected[] = {
        {0, 10000},                 {0x18DA039D, 0xA74B471F}, {0x12C4AA04, 0xEA423B33},
        {0x12C4AA04, 0xEA423B32},   {0x28DA139D, 0xA74B471F}, {0x28DA139D, 0xA12B471F},
        {0x7131F600, 0x848B4C00},   {0x0A492400, 0x53754F00},
    };
    const auto& descs = StartupClassDescs();
    for (size_t i = 0; i < descs.size(); ++i) {
        ASSERT_NE(descs[i], nullptr);
        EXPECT_EQ(descs[i]->get_class_id(), expected[i]) << i;
    }
}

// Until a class has its objects, a document naming it must not load as if it were whole.
TEST(ClassDescriptorsTest, ADocumentNamingAClassWithoutObjectsFailsWithALoadError)
{
    std::vector<std::string> boxes;
    platform::SetMessageBoxObserver([&boxes](const char* title, const char* text) {
        boxes.push_back(std::string(title) + ": " + text);
    });
    for (const PluginClass::ClassDescC* desc : StartupClassDescs()) {
        // A null from create marks a class without objects; an object that does get built is
        // released again at once.
        if (PluginObjectC* object = desc->create()) {
            object->release();
            continue; // built: its own tests load it
        }
        DemoPlayer player;
        // With all descriptors registered the class is known to the player, so the load gets as
        // far as creating its object.
        for (const PluginClass::ClassDescC* d : StartupClassDescs())
            player.RegisterClassDesc(d);
        ASSERT_TRUE(player.Init(nullptr, false));
        DocumentWriterC writer;
        // The document records the class id that Named reports, so it asks the player for this
        // descriptor's class.
        Named file(desc->get_class_id());
        writer.open_memory();
        writer.write_file("picture", &file);
        writer.write_device(ClassKeyC(0, 10000), "OpenGL Device Driver");
        ASSERT_EQ(writer.close(), 0u);
        boxes.clear();
        EXPECT_NE(player.LoadDocumentFromMemory(writer.get_data(), int32_t(writer.get_size())), 0) << desc->get_name();
        ASSERT_EQ(boxes.size(), 1u) << desc->get_name();
        // Searching backwards from position 0 can match at the start alone, so this checks the
        // prefix.
        EXPECT_EQ(boxes[0].rfind("Load Error: ", 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find("cannot be created"), std::string::npos) << boxes[0];
    }
    // The observer holds a reference to boxes and must go before that vector does.
    platform::SetMessageBoxObserver({});
}
