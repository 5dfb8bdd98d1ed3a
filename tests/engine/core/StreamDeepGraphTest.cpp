// Graphs far deeper than the stack: long chains register, save, load and free without recursing,
// and a node hierarchy deeper than the update can recurse through fails its load.
#include "engine/core/Node.h"
#include "engine/core/Stream.h"

#include "tests/engine/core/SceneTestClasses.h"
#include "tests/engine/core/StreamChecks.h"
#include "tests/engine/core/StreamTestClasses.h"
#include "tests/engine/core/StreamTestFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vesk {
namespace {

using Fixture::LoadBytes;
using Fixture::SaveBytes;
using Fixture::StreamTest;

constexpr int kLongChain = 300000;

// A chain of `length` links hung from a root, each link holding the next by a counted reference.
template <class Link>
void HangChain(Link* head, int length)
{
    Link* last = head;
    for (int i = 1; i < length; ++i) {
        auto* next = new Link;
        last->SetNext(next);
        last = next;
    }
}

TEST_F(StreamTest, LongChainsSaveLoadAndFree)
{
    Fixture::RegisterSceneTestClasses();
    struct Case {
        const char* name;
        std::function<Object*()> build;  // the root, whose chain is kLongChain long
    };
    const Case cases[] = {
        {"controller list",
         [] {
             auto* thing = new Fixture::Thing;
             auto* head = new Fixture::TestController;
             thing->AttachController(head);
             HangChain(head, kLongChain);
             return thing;
         }},
        {"effect chain",
         [] {
             auto* leaf = new Fixture::Leaf;
             auto* head = new Fixture::Effect;
             leaf->AttachEffectState(head);
             HangChain(head, kLongChain);
             return leaf;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Stream stream;
            stream.Insert(c.build());
            const std::vector<std::uint8_t> bytes = SaveBytes(stream);
            Stream again;
            ASSERT_TRUE(LoadBytes(again, bytes));
            EXPECT_EQ(Object::GetLiveCount(), m_live + 2 * (kLongChain + 1));
            EXPECT_EQ(SaveBytes(again), bytes);
        }
        EXPECT_EQ(Object::GetLiveCount(), m_live);
    }
}

// A hierarchy `levels` deep, its root first in the stream.
std::vector<std::uint8_t> SavedHierarchy(int levels)
{
    Pointer<Node> root = new Node;
    for (int i = 1; i < levels; ++i) {
        Pointer<Node> above = new Node;
        above->AttachChild(root.Get());
        root = above;
    }
    Stream stream;
    stream.Insert(root.Get());
    return SaveBytes(stream);
}

TEST_F(StreamTest, HierarchyDeeperThanTheLimitFailsToLoad)
{
    const std::pair<int, bool> cases[] = {{Spatial::kMaxDepth, true}, {Spatial::kMaxDepth + 1, false}};
    for (auto [levels, loads] : cases) {
        SCOPED_TRACE(levels);
        const std::vector<std::uint8_t> bytes = SavedHierarchy(levels);
        Stream stream;
        ASSERT_EQ(LoadBytes(stream, bytes), loads);
        if (loads) {
            auto* root = As<Node>(stream.GetObjectAt(0));
            ASSERT_NE(root, nullptr);
            root->UpdateWorldTransform(0.0f);  // recurses through every level
            EXPECT_EQ(SaveBytes(stream), bytes);
        } else {
            EXPECT_EQ(stream.GetObjectCount(), 0);
            EXPECT_EQ(Object::GetLiveCount(), m_live);
        }
    }
}

}  // namespace
}  // namespace Vesk
