/*
 * Checks the child slots of a node and what passes through them: parents and references, bounds,
 * picking, name lookup and dumps. Slots keep their positions, so detaching leaves a gap that a
 * later attach fills, and the array grows when an index or a new child needs room. A node holds a
 * reference to each child and the child points back at it as its parent; the tests check both
 * sides after a change. Bounds have to be updated before picking, since a pick is first tested
 * against the node's own bound.
 */
#include "engine/core/Node.h"

#include "engine/core/StringTree.h"

#include "tests/engine/core/SceneTestClasses.h"
#include "tests/foundation/Near.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vesk {
namespace {

using Fixture::Leaf;
using Testing::Near;

// The slots as child names ("-" for an empty slot).
std::string Slots(const Node& node)
{
    // Each child needs a name, and one-letter names keep a character's position equal to its slot:
    // "a-" is a child in slot 0 and a gap in slot 1.
    std::string text;
    for (std::int32_t i = 0; i < node.GetQuantity(); ++i) {
        Pointer<Spatial> child = node.GetChild(i);
        text += child ? child->GetName() : "-";
    }
    return text;
}

// The caller holds a reference of its own, so the leaf outlives being detached or replaced.
Pointer<Leaf> Named(const char* name)
{
    Pointer<Leaf> leaf = new Leaf;
    leaf->SetName(name);
    return leaf;
}

// Attach and detach return the slot index, or -1 on failure. Growth differs between the calls: a
// full node of 1 slot with step 3 becomes 1 + 3 = 4 slots on attach, while setting index 5 with
// step 1 gives 5 + 1 = 6 slots. Setting null at index 3 with step 2 gives 5 empty slots.
TEST(Node, SlotOperations)
{
    struct Case {
        const char* name;
        std::int32_t quantity, growBy;
        // Actions that end in SetChild or GetChild return 1 or 0 for whether their condition held,
        // as those calls have no index to give.
        std::function<std::int32_t(Node&, Leaf* a, Leaf* b, Leaf* c)> act;  // returns the result index
        std::int32_t result;
        const char* slots;
        std::int32_t used;
    };
    auto attach = [](Node& n, Leaf* x) { return n.AttachChild(x); };
    const Case cases[] = {
        {"attach into a full node grows it by the step", 1, 1,
         [&](Node& n, Leaf* a, Leaf* b, Leaf*) { attach(n, a); return attach(n, b); }, 1, "ab", 2},
        {"growth by a larger step", 1, 3,
         [&](Node& n, Leaf* a, Leaf* b, Leaf*) { attach(n, a); return attach(n, b); }, 1, "ab--", 2},
        {"a grow step of 0 still makes room", 0, 0, [&](Node& n, Leaf* a, Leaf*, Leaf*) { return attach(n, a); }, 0, "a", 1},
        {"attach takes the lowest empty slot", 2, 1,
         [&](Node& n, Leaf* a, Leaf* b, Leaf* c) {
             attach(n, a);
             attach(n, b);
             // Opens a gap in slot 0 below the occupied slot 1, so that the next attach has to
             // choose the gap and not the end.
             n.DetachChildAt(0);
             return attach(n, c);
         },
         0, "cb", 2},
        {"detach by child", 2, 1,
         [&](Node& n, Leaf* a, Leaf* b, Leaf*) { attach(n, a); attach(n, b); return n.DetachChild(b); }, 1, "a-", 1},
        {"detach an absent child", 1, 1,
         [&](Node& n, Leaf* a, Leaf* b, Leaf*) { attach(n, a); return n.DetachChild(b); }, -1, "a", 1},
        {"detach null", 1, 1, [&](Node& n, Leaf*, Leaf*, Leaf*) { return n.DetachChild(nullptr); }, -1, "-", 0},
        {"set past the end grows to index + step", 2, 1,
         [&](Node& n, Leaf* a, Leaf*, Leaf*) { return n.SetChild(5, a) ? 1 : 0; }, 0, "-----a", 1},
        {"set null past the end only grows", 1, 2, [&](Node& n, Leaf*, Leaf*, Leaf*) { return n.SetChild(3, nullptr) ? 1 : 0; }, 0,
         "-----", 0},
        {"set replaces and hands back the previous child", 1, 1,
         [&](Node& n, Leaf* a, Leaf* b, Leaf*) {
             attach(n, a);
             // Holding the previous child in a Pointer keeps it alive after the node has let go of
             // it. Its parent must be cleared by then.
             Pointer<Spatial> previous = n.SetChild(0, b);
             return previous.Get() == a && !a->GetParent() ? 1 : 0;
         },
         1, "b", 1},
        {"set the child already there", 1, 1,
         [&](Node& n, Leaf* a, Leaf*, Leaf*) {
             attach(n, a);
             // Taken before the call so that the one extra reference can be put down to previous.
             // A higher count would mean the node now holds the child twice, a lower one that it
             // lost its own reference.
             std::int32_t refs = a->GetRefCount();
             Pointer<Spatial> previous = n.SetChild(0, a);
             return previous.Get() == a && a->GetRefCount() == refs + 1 && a->GetParent() == &n ? 1 : 0;
         },
         1, "a", 1},
        {"get or detach past the array", 1, 1,
         [&](Node& n, Leaf*, Leaf*, Leaf*) { return n.GetChild(7) || n.DetachChildAt(7) || n.GetChild(-1) ? 1 : 0; }, 0, "-", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Node and leaves are new in each round, so that no case depends on the one before.
        Pointer<Node> node = new Node(c.quantity, c.growBy);
        Pointer<Leaf> a = Named("a"), b = Named("b"), cc = Named("c");
        EXPECT_EQ(c.act(*node, a.Get(), b.Get(), cc.Get()), c.result);
        EXPECT_EQ(Slots(*node), c.slots);
        EXPECT_EQ(node->GetUsed(), c.used);
        // Holds after each case, whatever was done: a leaf in a slot has this node as its parent,
        // and a leaf outside has none. One missed parent update in a slot operation would show
        // here.
        for (Leaf* x : {a.Get(), b.Get(), cc.Get()}) {
            bool held = Slots(*node).find(x->GetName()) != std::string::npos;
            EXPECT_EQ(x->GetParent(), held ? node.Get() : nullptr) << x->GetName();
        }
    }
}

// A child has one parent at a time and must be detached before it goes elsewhere. A refused attach
// takes no slot.
TEST(Node, AttachRefusesAChildOfAnotherNode)
{
    Pointer<Node> first = new Node, second = new Node;
    Pointer<Leaf> a = Named("a");
    EXPECT_EQ(first->AttachChild(a.Get()), 0);
    EXPECT_EQ(second->AttachChild(a.Get()), -1);
    EXPECT_EQ(second->AttachChild(nullptr), -1);
    EXPECT_EQ(second->GetUsed(), 0);
}

// A node below itself would make every update and draw recurse without end: attach and set refuse
// the node itself and its ancestors, and change nothing.
TEST(Node, AttachAndSetRefuseCycles)
{
    struct Case {
        const char* name;
        // For SetChild a null result is not proof of refusal, since filling an empty slot gives
        // null as well. The state checks in the loop below settle it.
        std::function<bool(Node& top, Node& mid, Node& low)> act;  // true when the call was refused
    };
    const Case cases[] = {
        {"attach a node to itself", [](Node&, Node&, Node& low) { return low.AttachChild(&low) == -1; }},
        {"attach the root below its descendant", [](Node& top, Node&, Node& low) { return low.AttachChild(&top) == -1; }},
        {"set a node in its own slot", [](Node&, Node& mid, Node&) { return !mid.SetChild(0, &mid); }},
        {"set the root in a descendant's slot", [](Node& top, Node&, Node& low) { return !low.SetChild(0, &top); }},
        {"set the parent past the end", [](Node&, Node& mid, Node& low) { return !low.SetChild(4, &mid); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds the chain top - mid - low. Top has no parent, so attaching it below low cannot be
        // refused on the grounds that it belongs to another node: the ancestors of low have to be
        // searched.
        Pointer<Node> top = new Node, mid = new Node, low = new Node;
        top->AttachChild(mid.Get());
        mid->AttachChild(low.Get());
        EXPECT_TRUE(c.act(*top, *mid, *low));
        // Refusal has to come before growth: setting slot 4 of low would otherwise have left it
        // with 4 + 1 = 5 slots.
        for (Node* n : {top.Get(), mid.Get(), low.Get()}) EXPECT_EQ(n->GetQuantity(), 1);
        EXPECT_EQ(top->GetParent(), nullptr);
        EXPECT_EQ(mid->GetParent(), top.Get());
        EXPECT_EQ(low->GetParent(), mid.Get());
        EXPECT_EQ(Slots(*low), "-");
        top->UpdateWorldTransform(0.0f);  // ends
    }
}

// The node's references are dropped with it. A child that nobody else holds is destroyed, and a
// child held elsewhere lives on without a parent.
TEST(Node, DestroyingANodeReleasesItsChildren)
{
    Pointer<Leaf> kept = Named("kept");
    // Counted after kept exists and before the node does, so the count must return to this value
    // once the node and its second leaf are gone.
    const std::int32_t live = Object::GetLiveCount();
    {
        Pointer<Node> node = new Node;
        node->AttachChild(kept.Get());
        // The node holds the one reference to this leaf, so the leaf has to go when the node goes.
        node->AttachChild(new Leaf);
    }
    EXPECT_EQ(Object::GetLiveCount(), live);
    EXPECT_EQ(kept->GetParent(), nullptr);
    EXPECT_EQ(kept->GetRefCount(), 1);
}

// The bound is the smallest sphere around both children. When one contains the other, the larger
// is taken as it is. Spheres of radius 1 at x = -2 and x = 2 reach from -3 to 3, which gives
// centre 0 and radius 3.
TEST(Node, WorldBoundMergesTheChildren)
{
    struct Case {
        const char* name;
        BoundingSphere a, b;
        BoundingSphere expected;
    };
    const Case cases[] = {
        {"second inside the first", {{0, 0, 0}, 5}, {{1, 0, 0}, 1}, {{0, 0, 0}, 5}},
        {"first inside the second", {{1, 0, 0}, 1}, {{0, 0, 0}, 5}, {{0, 0, 0}, 5}},
        {"apart", {{-2, 0, 0}, 1}, {{2, 0, 0}, 1}, {{0, 0, 0}, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer<Node> node = new Node;
        Pointer<Leaf> a = new Leaf, b = new Leaf;
        a->modelBound = c.a;
        b->modelBound = c.b;
        node->AttachChild(a.Get());
        node->SetChild(3, b.Get());  // empty slots between are skipped
        // The leaves' model bounds become world bounds in this pass, and the node merges those.
        // Without the call the node would keep its old bound.
        node->UpdateTransformAndBound(0.0f, true);
        EXPECT_TRUE(Near(node->WorldBound().center, c.expected.center));
        EXPECT_FLOAT_EQ(node->WorldBound().radius, c.expected.radius);
    }
    Pointer<Node> empty = new Node;
    empty->WorldBound() = {{1, 2, 3}, 4};
    empty->UpdateWorldBound();
    EXPECT_EQ(empty->WorldBound(), BoundingSphere({1, 2, 3}, 4));  // no children: kept
}

// The merged bound reaches from y = -1 to y = 11, so its centre is (0, 5, 0) and its radius 6. The
// ray along the x axis passes 5 from that centre and enters the node, but there it meets near and
// misses far, which sits at y = 10.
TEST(Node, PickReachesChildrenOnlyThroughTheNodesBound)
{
    Pointer<Node> node = new Node;
    Pointer<Leaf> near = Named("near"), far = Named("far");
    near->modelBound = {{0, 0, 0}, 1};
    far->modelBound = {{0, 0, 0}, 1};
    // Set before the update, which carries the translation into the world bounds that the pick
    // uses.
    far->LocalTranslate() = {0, 10, 0};
    node->AttachChild(near.Get());
    node->AttachChild(far.Get());
    node->UpdateTransformAndBound(0.0f, true);
    PickArray hits;
    node->Pick({-5, 0, 0}, {1, 0, 0}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->object.Get(), near.Get());

    // A ray that misses the node's bound reaches no child, whatever their own bounds.
    hits.clear();
    // Written straight into the node with no update afterwards, so near still lies in the ray's
    // way and the node's bound alone can stop the pick.
    node->WorldBound() = {{100, 100, 100}, 1};
    node->Pick({-5, 0, 0}, {1, 0, 0}, hits);
    EXPECT_TRUE(hits.empty());
}

// The node itself is compared first, and then each slot is searched to the bottom before the next
// one. x1 lies deeper but under slot 0, so it comes before x2 in slot 1; a search level by level
// would find x2 first.
TEST(Node, NameLookupDescendsInSlotOrder)
{
    Pointer<Node> root = new Node, inner = new Node;
    root->SetName("root");
    inner->SetName("inner");
    Pointer<Leaf> x1 = Named("x"), x2 = Named("x");
    root->AttachChild(inner.Get());
    root->AttachChild(x2.Get());
    inner->AttachChild(x1.Get());
    EXPECT_EQ(root->GetObjectByName("root"), root.Get());
    EXPECT_EQ(root->GetObjectByName("x"), x1.Get());
    EXPECT_EQ(root->GetObjectByName("y"), nullptr);
    std::vector<Object*> all;
    root->GetAllObjectsByName("x", all);
    EXPECT_EQ(all, (std::vector<Object*>{x1.Get(), x2.Get()}));
}

// Child 0 of the dump is the node's base class part, and the scene children follow it. Empty slots
// add nothing: three slots with one leaf give 1 + 1 = 2 entries.
TEST(Node, DumpShowsCountsAndChildren)
{
    Pointer<Node> node = new Node(3, 2);
    node->SetName("n");
    node->SetChild(1, new Leaf);
    // Passing false gives a collapsed tree, and Expand then produces the full one.
    std::unique_ptr<StringTree> lazy = node->DumpFields(false);
    EXPECT_TRUE(lazy->IsCollapsed());
    std::unique_ptr<StringTree> tree = lazy->Expand();
    ASSERT_EQ(tree->GetStringCount(), 4);
    EXPECT_EQ(*tree->GetString(0), "WmlNode <n>");
    EXPECT_EQ(*tree->GetString(1), "quantity = 3");
    EXPECT_EQ(*tree->GetString(2), "used = 1");
    EXPECT_EQ(*tree->GetString(3), "grow by = 2");
    ASSERT_EQ(tree->GetChildCount(), 2);
    std::unique_ptr<StringTree> spatial = tree->GetChild(0)->Expand();
    ASSERT_EQ(spatial->GetStringCount(), 12);
    EXPECT_EQ(*spatial->GetString(0), "WmlSpatial <n>");
    EXPECT_EQ(*spatial->GetString(11), "visible = true");
    EXPECT_EQ(*tree->GetChild(1)->GetString(0), "WmlSpatial");  // the leaf keeps the dump of its base
}

}  // namespace
}  // namespace Vesk
