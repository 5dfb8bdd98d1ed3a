/*
 * Builds text trees, from bare ones to the dumps of live objects, and compares their lines with
 * literal text. A dump starts as a collapsed node with the object's label; Expand gives a
 * separate, full tree whose children may be collapsed in turn, so the dump test walks down level
 * by level. Dumps point at objects without holding them, so an object must outlive the expanding
 * of its dump.
 */
#include "engine/core/StringTree.h"

#include "engine/core/Formatters.h"
#include "tests/engine/core/StreamTestClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Vesk {
namespace {

using Fixture::TestController;
using Fixture::Thing;

TEST(StringTree, SettingPastTheEndGrowsByTheStep)
{
    // The arguments are the string count and its step, then the child count and its step. Setting
    // index 5 with 2 strings and step 3 leaves 8 slots; further down, setting child 0 with no
    // children and step 2 leaves 2.
    StringTree tree(2, 3, 0, 2);
    EXPECT_FALSE(tree.SetString(5, "five").has_value());
    ASSERT_EQ(tree.GetStringCount(), 8);
    // Slots made by growth hold null, not empty text, so a reader must test the pointer before
    // using it.
    for (int i : {0, 1, 2, 3, 4, 6, 7}) EXPECT_EQ(tree.GetString(i), nullptr) << i;
    EXPECT_EQ(*tree.GetString(5), "five");
    EXPECT_EQ(tree.SetString(5, "again"), "five");  // the previous text goes back to the caller

    auto child = std::make_unique<StringTree>(1, 0, 0, 0);
    StringTree* raw = child.get();
    EXPECT_EQ(tree.SetChild(0, std::move(child)), nullptr);
    EXPECT_EQ(tree.GetChildCount(), 2);
    EXPECT_EQ(raw->GetParent(), &tree);

    StringTree zeroStep(0, 0, 0, 0);
    zeroStep.SetString(3, "x");  // a zero step still makes room for the index
    EXPECT_EQ(zeroStep.GetStringCount(), 4);
    // A refused index and a first write to an unset slot both return no value, so the result alone
    // does not tell them apart.
    EXPECT_FALSE(zeroStep.SetString(-1, "x").has_value());
}

TEST(StringTree, ObjectDumpExpandsLazily)
{
    Pointer<Thing> thing = new Thing;
    thing->SetName("Box");
    Pointer<TestController> c = new TestController;
    c->SetName("spin");
    c->SetPhase(0.5f);
    thing->AttachController(c.Get());

    // The qualified call picks Object's own dump whatever override the class may have, and false
    // asks for the collapsed form.
    std::unique_ptr<StringTree> lazy = thing->Object::DumpFields(false);
    ASSERT_TRUE(lazy->IsCollapsed());
    EXPECT_EQ(*lazy->GetString(0), "WmlObject <Box>");

    // Expand leaves lazy as it was and returns a new tree. On a tree that is already full it
    // returns null.
    std::unique_ptr<StringTree> full = lazy->Expand();
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(full->IsCollapsed());
    EXPECT_EQ(full->Expand(), nullptr);
    ASSERT_EQ(full->GetStringCount(), 4);
    EXPECT_EQ(full->GetString(1)->rfind("this = ", 0), 0u);
    EXPECT_EQ(*full->GetString(2), "ID   = " + std::to_string(thing->GetId()));
    EXPECT_EQ(*full->GetString(3), "refs = 1");  // the test's own reference
    StringTree* list = full->GetChild(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(*list->GetString(0), "Controllers");
    ASSERT_EQ(list->GetChildCount(), 1);
    EXPECT_EQ(*list->GetChild(0)->GetString(0), "WmlController <spin>");  // the test class has no dump of its own

    // The controller's own dump, with its Object part as child 0.
    std::unique_ptr<StringTree> controller = list->GetChild(0)->Expand();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(*controller->GetString(0), "WmlController <spin>");
    EXPECT_EQ(*controller->GetString(3), "phase = 0.500000");
    EXPECT_EQ(*controller->GetChild(0)->GetString(0), "WmlObject <spin>");
}

// A dump points at its object without holding it: the count it shows is the object's own, and
// dropping the dump frees nothing, even when nobody holds the object.
TEST(StringTree, DumpHoldsNoReference)
{
    const std::int32_t live = Object::GetLiveCount();
    for (int holders : {0, 1, 2}) {
        SCOPED_TRACE(holders);
        // The object starts with a count of 0 and each Pointer in held adds one; with no holders
        // this plain pointer is all that refers to it.
        Thing* thing = new Thing;
        std::vector<Pointer<Thing>> held;
        for (int i = 0; i < holders; ++i) held.emplace_back(thing);
        std::unique_ptr<StringTree> lazy = thing->DumpFields(false);
        std::unique_ptr<StringTree> object = lazy->Expand();  // the test class dumps as an Object
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(*object->GetString(3), "refs = " + std::to_string(holders));
        // Both trees go before the counts are read. With 0 holders, a dump that held the object
        // would take its count from 0 to 1 and back, freeing it, and the live count would be live
        // instead of live + 1.
        lazy.reset();
        object.reset();
        EXPECT_EQ(thing->GetRefCount(), holders);
        EXPECT_EQ(Object::GetLiveCount(), live + 1);
        if (holders == 0) held.emplace_back(thing);  // the object's first and last holder frees it
    }
    EXPECT_EQ(Object::GetLiveCount(), live);
}

TEST(Formatters, Texts)
{
    const float inf = std::numeric_limits<float>::infinity();
    const Matrix3 m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const char* const kinds[] = {"perspective", "orthographic"};
    // An index outside the list gives an empty text without the label. Float's largest finite
    // value prints as INFINITY and a NaN as -INFINITY, so the text alone does not show which it
    // was.
    const std::pair<std::string, std::string> cases[] = {
        {FormatObjectLabel(Thing::TYPE, nullptr), "WmlTestThing"},
        {FormatObjectLabel(Thing::TYPE, "Box"), "WmlTestThing <Box>"},
        {FormatString("name =", "x"), "name = x"},
        {FormatStringAt(1, kinds, "type ="), "type = orthographic"},
        {FormatStringAt(2, kinds, "type ="), ""},
        {FormatStringAt(-1, kinds, "type ="), ""},
        {FormatInt("n =", -3), "n = -3"},
        {FormatUnsigned("u =", 4000000000u), "u = 4000000000"},
        {FormatShort("s =", -2), "s = -2"},
        {FormatUnsignedShort("s =", 65535), "s = 65535"},
        {FormatByte("b =", 200), "b = 200"},
        {FormatChar("c =", 'q'), "c = q"},
        {FormatBool("on =", 0), "on = false"},
        {FormatBool("on =", 7), "on = true"},
        {FormatFloat("f =", 1.5f), "f = 1.500000"},
        {FormatFloat("f =", inf), "f = INFINITY"},
        {FormatFloat("f =", -inf), "f = -INFINITY"},
        {FormatFloat("f =", std::nanf("")), "f = -INFINITY"},
        {FormatFloat("f =", 3.4028235e38f), "f = INFINITY"},
        {FormatDouble("d =", 0.25), "d = 0.250000"},
        {FormatDouble("d =", std::numeric_limits<double>::infinity()), "d = INFINITY"},
        {FormatVector2("v =", Vector2(1, -inf)), "v = (x: 1.000000, y: -INFINITY)"},
        {FormatVector3("v =", Vector3(1, 2, 3)), "v = (x: 1.000000, y: 2.000000, z: 3.000000)"},
        {FormatBound("b =", BoundingSphere(Vector3(0, 0, 1), 2)), "b = (x: 0.000000, y: 0.000000, z: 1.000000, r: 2.000000)"},
        {FormatColorRGB("c =", ColorRGB(1, 0.5f, 0)), "c = (r: 1.000000, g: 0.500000, b: 0.000000)"},
        {FormatQuaternion("q =", Quaternion(1, 0, 0.5f, 0)), "q = (w: 1.000, x: 0.000, y: 0.500, z: 0.000)"},
        {FormatMatrix3("m =", m), "m = [c0:(1.000,4.000,7.000),c1:(2.000,5.000,8.000),c2:(3.000,6.000,9.000)"},
        {CopyString("Render States"), "Render States"},
    };
    for (const auto& [got, expected] : cases) EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace Vesk
