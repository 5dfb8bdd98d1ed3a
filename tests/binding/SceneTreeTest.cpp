/*
 * Checks the tree that shows a loaded scene, and the importer call that is meant to open it. The
 * model starts with a title item and the dump of the root object, and puts off the remaining dumps
 * until Expand is called on their item. Such an item holds a single "Dummy" child until then. The
 * importer test writes a small scene to a temporary file, loads it and tries device sets with and
 * without an OpenGL driver.
 */
#include "binding/SceneFile.h"
#include "binding/SceneTreeModel.h"
#include "binding/VeskSceneImporter.h"
#include "engine/core/DudaRenderContext.h"
#include "engine/core/Node.h"
#include "engine/geometry/TriMesh.h"
#include "kit/core/DeviceDriverC.h"
#include "kit/core/DeviceSetC.h"
#include "kit/core/TimeBaseC.h"
#include "tests/TempPath.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Vesk {
namespace {

using Item = SceneTreeModel::Item;

// Stands for a graphics device of any class id, so a device set can be filled without real
// hardware. A created copy reports the same id as the driver that made it.
class FakeDriver : public DeviceDriverC {
public:
    explicit FakeDriver(ClassKeyC id) : m_id(id) {}
    PluginObjectC* create() override { return new FakeDriver(m_id); }
    ClassKindC get_class_kind() const override { return CLASS_KIND_GRAPHICS_DEVICE; }
    ClassKeyC get_class_id() const override { return m_id; }

private:
    ClassKeyC m_id;
};

// top -> mid -> leaf.
Pointer<Node> ThreeLevels()
{
    // The Pointer holds the top node from the start, and each child is attached right after it is
    // made, so the caller keeps the whole tree through the returned top.
    Pointer<Node> top = new Node;
    top->SetName("top");
    auto* mid = new Node;
    mid->SetName("mid");
    top->AttachChild(mid);
    auto* leaf = new TriMesh;
    leaf->SetName("leaf");
    mid->AttachChild(leaf);
    return top;
}

// Both sets contain a graphics device, but only one contains the OpenGL class id. The refusal of
// the other shows that some graphics device is not enough. A null set is refused in the same way.
TEST(SceneTreeEntry, FalseWithoutSceneOrOpenGLDeviceElseTrueAndNothingShown)
{
    TimeBaseC timeBase(120.0, 4, 2);
    DeviceSetC withGL, without;
    without.add(new FakeDriver(ClassKeyC(0, 10001)));
    withGL.add(new FakeDriver(ClassKeyC(0, 10001)));
    withGL.add(new FakeDriver(OPENGL_DEVICE_CLASS_ID));

    VeskSceneImporter empty;
    EXPECT_FALSE(empty.edit_settings(&withGL, &timeBase));

    const std::string path = test_support::UniqueTempPath("tree") + ".vesk";
    {
        Stream stream;
        stream.Insert(ThreeLevels().Get());
        ASSERT_TRUE(WriteSceneFile(stream, path));
    }
    VeskSceneImporter importer;
    ASSERT_TRUE(importer.load_file(path.c_str(), nullptr));
    // The file can go as soon as it is loaded, since the calls below work on the scene the
    // importer holds.
    std::filesystem::remove(path);
    EXPECT_FALSE(importer.edit_settings(&without, &timeBase));
    EXPECT_FALSE(importer.edit_settings(nullptr, &timeBase));

    // The context is a local object, so the global pointer to it must not outlive this test. The
    // successful call leaves no render context in force, which the last check confirms.
    DudaRenderContext context;
    SetRenderContext(&context);
    EXPECT_TRUE(importer.edit_settings(&withGL, &timeBase));
    EXPECT_EQ(GetRenderContext(), nullptr);
}

// Searches the item itself first and then its children in depth. It never expands anything, so a
// null result can also mean that the object still waits behind a "Dummy".
const Item* Find(const Item& item, const std::string& text)
{
    if (item.text == text) return &item;
    for (const auto& child : item.children)
        if (const Item* found = Find(*child, text)) return found;
    return nullptr;
}

// All three signs belong together: the dump still to be expanded, exactly one child, and the
// placeholder text on that child.
bool IsUnexpanded(const Item& item)
{
    return item.lazy && item.children.size() == 1 && item.children[0]->text == "Dummy";
}

// Counts direct children only, so the fields of nested parts are not included.
int CountImage(const Item& item, int image)
{
    int n = 0;
    for (const auto& child : item.children) n += child->image == image;
    return n;
}

// Follows one object at a time: the top is already open, mid is opened by hand, and only then does
// leaf appear in the tree.
TEST(SceneTreeModel, ObjectPartsExpandOnceThroughTheirDummy)
{
    Pointer<Node> top = ThreeLevels();
    SceneTreeModel model("scene.vesk", top.Get());
    Item& root = model.GetRoot();
    EXPECT_EQ(root.text, "scene.vesk");
    EXPECT_EQ(root.image, SceneTreeModel::IMAGE_ROOT);
    ASSERT_EQ(root.children.size(), 1u);

    // The root's dump comes expanded: its base part and its child wait behind a "Dummy".
    const Item& topItem = *root.children[0];
    EXPECT_EQ(topItem.text, "Node <top>");
    EXPECT_EQ(topItem.image, SceneTreeModel::IMAGE_OBJECT_PART);
    EXPECT_EQ(topItem.lazy, nullptr);
    // The least that can be there is the base part, three fields and the item for mid, which makes
    // five. The base part comes first and the fields follow from position 1.
    ASSERT_GE(topItem.children.size(), 5u);
    EXPECT_EQ(topItem.children[0]->text, "Spatial <top>");
    EXPECT_EQ(topItem.children[0]->image, SceneTreeModel::IMAGE_BASE_PART);
    EXPECT_TRUE(IsUnexpanded(*topItem.children[0]));
    EXPECT_EQ(topItem.children[1]->text, "quantity = 1");
    EXPECT_EQ(CountImage(topItem, SceneTreeModel::IMAGE_FIELD), 3);
    // Find works on const items, but Expand changes them. The item belongs to the model, which is
    // not const, so the cast is allowed.
    Item* mid = const_cast<Item*>(Find(root, "Node <mid>"));
    ASSERT_NE(mid, nullptr);
    EXPECT_TRUE(IsUnexpanded(*mid));
    EXPECT_EQ(Find(root, "TriMesh <leaf>"), nullptr);

    ASSERT_TRUE(model.Expand(*mid));
    EXPECT_EQ(mid->lazy, nullptr);
    for (const auto& child : mid->children) EXPECT_NE(child->text, "Dummy");
    EXPECT_EQ(mid->children[0]->text, "Spatial <mid>");
    Item* leaf = const_cast<Item*>(Find(*mid, "TriMesh <leaf>"));
    ASSERT_NE(leaf, nullptr);
    EXPECT_TRUE(IsUnexpanded(*leaf));
    // Remembered to show that a second Expand returns false and adds no children again.
    const std::size_t fields = mid->children.size();
    EXPECT_FALSE(model.Expand(*mid));  // the lazy dump is gone
    EXPECT_EQ(mid->children.size(), fields);

    ASSERT_TRUE(model.Expand(*leaf));
    EXPECT_EQ(leaf->children[0]->text, "Geometry <leaf>");
    EXPECT_GT(CountImage(*leaf, SceneTreeModel::IMAGE_FIELD), 0);

    // Down the base parts to the object's own, which has no base part of its own.
    Item* part = leaf;
    // Each part has to be expanded before the loop tests it again, because its own base part is
    // not among its children until then. The walk starts at the leaf, which is already open, and
    // ends at the first part without a base.
    while (!part->children.empty() && part->children[0]->image == SceneTreeModel::IMAGE_BASE_PART) {
        part = part->children[0].get();
        ASSERT_TRUE(model.Expand(*part)) << part->text;
    }
    EXPECT_EQ(part->text, "Object <leaf>");
    EXPECT_EQ(CountImage(*part, SceneTreeModel::IMAGE_BASE_PART), 0);
}

// A null scene is accepted and leaves the title item alone in the tree. That item has no dump
// behind it, so Expand returns false.
TEST(SceneTreeModel, WithoutSceneOnlyTheTitle)
{
    SceneTreeModel model("nothing", nullptr);
    EXPECT_TRUE(model.GetRoot().children.empty());
    EXPECT_FALSE(model.Expand(model.GetRoot()));
}

}  // namespace
}  // namespace Vesk
