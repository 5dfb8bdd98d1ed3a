/*
 * Checks the runtime type records, the factory table, reference counting, and the name, parameter
 * and controller services that scene objects share. Each test builds small fixture objects, drives
 * them through the public calls and compares the results. Several tests take the global count of
 * live objects first and compare against it at the end, so a leaked or doubly released reference
 * shows as a difference. The expected values are relative to that baseline, so objects that
 * already exist do not disturb them.
 */
#include "engine/core/Object.h"

#include "engine/core/Controller.h"
#include "engine/core/FactoryMap.h"
#include "tests/engine/core/StreamTestClasses.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vesk {
namespace {

using Fixture::TestController;
using Fixture::TestParamController;
using Fixture::Thing;

TEST(TypeRecord, AncestorsAndNames)
{
    struct Case {
        const TypeRecord& type;
        const char* name;
        std::vector<const TypeRecord*> ancestors;  // every record the type derives from
    };
    const Case cases[] = {
        {Object::TYPE, "WmlObject", {&Object::TYPE}},
        {Controller::TYPE, "WmlController", {&Controller::TYPE, &Object::TYPE}},
    };
    // Holds records outside each ancestor list, so wrong matches are caught as well as missing
    // ones. For Object one of the four comparisons must be true, for Controller two. A type counts
    // as derived from itself.
    const TypeRecord* all[] = {&Object::TYPE, &Controller::TYPE, &TestParamController::TYPE, &Thing::TYPE};
    for (const Case& c : cases) {
        EXPECT_STREQ(c.type.GetName(), c.name);
        for (const TypeRecord* other : all) {
            bool expected = std::find(c.ancestors.begin(), c.ancestors.end(), other) != c.ancestors.end();
            EXPECT_EQ(c.type.IsDerivedFrom(*other), expected) << c.name << " vs " << other->GetName();
        }
    }
}

TEST(TypeRecord, CastToFollowsTheObjectsOwnRecord)
{
    // The static type is Controller, yet the cast to the more derived class must succeed, because
    // it asks the object for its record instead of using the pointer's type.
    Pointer<Controller> c = new TestParamController;
    EXPECT_EQ(c->CastTo(TestParamController::TYPE), c.Get());
    EXPECT_EQ(As<TestParamController>(static_cast<Object*>(c.Get())), c.Get());
    Pointer<Object> t = new Thing;
    EXPECT_EQ(t->CastTo(Controller::TYPE), nullptr);
    EXPECT_EQ(As<Controller>(t.Get()), nullptr);
    EXPECT_EQ(As<Controller>(static_cast<Object*>(nullptr)), nullptr);
}

TEST(FactoryMap, AbstractClassesCreateNothingAndRenderersHaveNoEntry)
{
    for (const char* name : {"WmlObject", "WmlController"}) {
        // The entry itself must exist while both of its functions are null. That separates a known
        // class that cannot be created from an unknown name, for which the lookup returns null.
        const FactoryEntry* entry = FindFactory(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->load, nullptr) << name;
        EXPECT_EQ(entry->create, nullptr) << name;
    }
    EXPECT_EQ(FindFactory("WmlOpenGLRenderer"), nullptr);
    EXPECT_EQ(FindFactory(""), nullptr);
}

TEST(FactoryMap, RegisteringAgainReplacesTheEntry)
{
    RegisterFactory("WmlReplaced", nullptr, nullptr);
    // Taken after the first registration, so the name is already counted. The second registration
    // must then leave the number as it is.
    std::size_t count = GetFactoryCount();
    RegisterFactory("WmlReplaced", &LoadObject<Thing>, nullptr);
    EXPECT_EQ(GetFactoryCount(), count);
    EXPECT_EQ(FindFactory("WmlReplaced")->load, &LoadObject<Thing>);
}

TEST(Pointer, CountedAssignment)
{
    const std::int32_t live = Object::GetLiveCount();
    Thing* raw = new Thing;
    // A new object starts at zero, because a raw pointer is not counted. The first Pointer
    // assigned to it brings the count to 1.
    EXPECT_EQ(raw->GetRefCount(), 0);
    {
        Pointer<Thing> a;
        a = raw;
        a = raw;  // the same object again changes nothing
        EXPECT_EQ(raw->GetRefCount(), 1);
        Pointer<Thing> b = a;
        EXPECT_EQ(raw->GetRefCount(), 2);
        b = nullptr;
        EXPECT_EQ(raw->GetRefCount(), 1);
        // From here on raw points to a destroyed object and must not be used. The new Thing is the
        // one extra live object.
        a = new Thing;  // releases the only reference: destroyed
        EXPECT_EQ(Object::GetLiveCount(), live + 1);
    }
    EXPECT_EQ(Object::GetLiveCount(), live);

    { Pointer<Object> temporary = new Thing; }  // 0 -> 1 -> 0 destroys a fresh object
    EXPECT_EQ(Object::GetLiveCount(), live);

    // ReleaseRef takes the pointer by reference and sets it to null, so the variable does not keep
    // the address of the destroyed object.
    Object* holder = nullptr;
    ReleaseRef(holder);  // nothing for null
    holder = new Thing;
    holder->AcquireRef();
    ReleaseRef(holder);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(Object::GetLiveCount(), live);
}

TEST(Object, ConsecutiveIds)
{
    // The two objects must be created directly after each other. Another object made in between
    // would take the next id.
    Pointer<Object> a = new Thing;
    Pointer<Object> b = new Thing;
    EXPECT_EQ(b->GetId(), a->GetId() + 1);
}

TEST(Object, ParameterMap)
{
    Pointer<Thing> t = new Thing;
    std::int32_t first = 0, second = 0;
    std::uint8_t flag = 0;
    EXPECT_TRUE(t->AddParam(1025, &first));
    EXPECT_FALSE(t->AddParam(1025, &second));  // the first address stays
    EXPECT_EQ(t->FindParam<std::int32_t>(1025), &first);
    EXPECT_TRUE(t->AddParam(1029, &flag));
    // A member registered as one byte is not handed out as anything wider.
    EXPECT_EQ(t->FindParam<float>(1029), nullptr);
    EXPECT_EQ(t->FindParam<std::uint8_t>(1029), &flag);
    // The untyped lookup returns a record, not a pointer, so a missing id shows as a null address
    // inside it.
    EXPECT_EQ(t->FindParam(77).address, nullptr);
    EXPECT_EQ(t->RemoveParam(77), 0);
    // The return value is the number of entries removed: 0 for an unknown id, 1 for this one.
    EXPECT_EQ(t->RemoveParam(1025), 1);
    EXPECT_EQ(t->FindParam(1025).address, nullptr);
}

TEST(Object, NameLookup)
{
    Pointer<Thing> named = new Thing;
    named->SetName("Box");
    Pointer<Thing> unnamed = new Thing;
    struct Case {
        Object* object;
        const char* query;
        bool found;
    };
    // A match needs the whole name in the same case. A null query finds nothing, and an empty
    // query does not match an object without a name.
    const Case cases[] = {
        {named.Get(), "Box", true},   {named.Get(), "box", false}, {named.Get(), "Bo", false},
        {named.Get(), nullptr, false}, {unnamed.Get(), "Box", false}, {unnamed.Get(), "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.object->GetObjectByName(c.query) != nullptr, c.found) << (c.query ? c.query : "(null)");
        std::vector<Object*> all;
        c.object->GetAllObjectsByName(c.query, all);
        EXPECT_EQ(all.size(), c.found ? 1u : 0u);
    }
    named->SetName(nullptr);
    EXPECT_EQ(named->GetName(), nullptr);
}

TEST(Object, GetDudaControllerSkipsOtherControllers)
{
    Pointer<Thing> t = new Thing;
    Pointer<TestController> plain = new TestController;
    Pointer<TestParamController> a = new TestParamController;
    Pointer<TestParamController> b = new TestParamController;
    // The plain controller is attached first, so the search has to pass over it to reach the two
    // with ids.
    a->paramId = 1026;
    b->paramId = 1027;
    ASSERT_TRUE(t->AttachController(plain.Get()));
    ASSERT_TRUE(t->AttachController(a.Get()));
    ASSERT_TRUE(t->AttachController(b.Get()));
    EXPECT_EQ(t->GetDudaController(1027), b.Get());
    EXPECT_EQ(t->GetDudaController(1026), a.Get());
    EXPECT_EQ(t->GetDudaController(0), nullptr);  // the plain controller has no parameter id
}

TEST(Object, AttachAndRemoveControllers)
{
    const std::int32_t live = Object::GetLiveCount();
    {
        Pointer<Thing> t = new Thing;
        Pointer<Thing> other = new Thing;
        Pointer<TestController> c[3] = {new TestController, new TestController, new TestController};
        EXPECT_FALSE(t->AttachController(nullptr));
        EXPECT_FALSE(t->RemoveController(c[0].Get()));  // empty list
        for (auto& controller : c) ASSERT_TRUE(t->AttachController(controller.Get()));
        EXPECT_FALSE(other->AttachController(c[1].Get()));  // already drives t
        EXPECT_EQ(c[1]->GetObject(), t.Get());
        // One reference belongs to the local array and one to the list of t.
        EXPECT_EQ(c[1]->GetRefCount(), 2);

        // Taking out the middle entry must join its neighbours, c[0] to c[2], clear the links of
        // the removed controller and drop the list's reference, from 2 to 1.
        EXPECT_TRUE(t->RemoveController(c[1].Get()));
        EXPECT_EQ(c[1]->GetObject(), nullptr);
        EXPECT_EQ(c[1]->GetNext(), nullptr);
        EXPECT_EQ(c[1]->GetRefCount(), 1);
        EXPECT_FALSE(t->RemoveController(c[1].Get()));  // no longer listed
        EXPECT_EQ(t->GetControllers(), c[0].Get());
        EXPECT_EQ(c[0]->GetNext(), c[2].Get());

        // Removing the head is a case of its own, since the list start in t has to move on to
        // c[2].
        EXPECT_TRUE(t->RemoveController(c[0].Get()));
        EXPECT_EQ(t->GetControllers(), c[2].Get());
        // This was refused above while t held the controller. It works now because removal cleared
        // its object.
        EXPECT_TRUE(other->AttachController(c[1].Get()));
    }
    EXPECT_EQ(Object::GetLiveCount(), live);
}

TEST(Object, DiskAndMemorySize)
{
    struct Plain : Object {};  // keeps Object's own record
    Pointer<Plain> o = new Plain;
    // 17 fixed bytes plus the 9 letters of WmlObject. A name adds its length alone, so "Box" makes
    // 29, while in memory it costs 4.
    EXPECT_EQ(o->GetDiskUsed(), 26);
    o->SetName("Box");
    EXPECT_EQ(o->GetDiskUsed(), 29);
    EXPECT_EQ(o->GetMemoryUsed(), static_cast<std::int32_t>(sizeof(Object)) + 4);
    Pointer<TestController> c = new TestController;
    EXPECT_EQ(c->GetDiskUsed(), 17 + 17 + 28);
}

}  // namespace
}  // namespace Vesk
