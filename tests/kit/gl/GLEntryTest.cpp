/*
 * Tests how OpenGL entry points are looked up by name on first use and then called. A lookup needs
 * a current context and, for an extension entry, that extension among those advertised. Some tests
 * install a fake lookup that hands out add_three, with global counters recording what was looked
 * up and called. Others ask the real driver.
 */
#include "kit/gl/DeviceWindowC.h"
#include "kit/gl/GLEntryC.h"

#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// These are globals because the lookup is a plain function pointer, and a lambda with captures
// would not convert to one.
int g_lookups = 0;
int g_calls = 0;
int g_sum = 0;

int add_three(int a, int b, int c)
{
    ++g_calls;
    g_sum = a + b + c;
    return g_sum;
}

// Removes the fake lookup when the test's scope ends, even after a failed ASSERT, so that later
// tests do not receive it.
struct LookupGuard {
    explicit LookupGuard(GLProcLookupFn fn) { gl_set_proc_lookup(fn); }
    ~LookupGuard() { gl_set_proc_lookup(nullptr); }
};

std::unique_ptr<DeviceWindowC> open_window()
{
    return std::unique_ptr<DeviceWindowC>(DeviceWindowC::create(DEVICE_MODE_WINDOWED, 16, 16, 0));
}

} // namespace

TEST(GLEntry, NothingResolvesWithoutACurrentContext)
{
    // This lookup answers to any name, so the null results below can only come from the missing
    // context.
    LookupGuard guard([](const char*) -> void* { return reinterpret_cast<void*>(&add_three); });
    GLEntryC entry("glActiveTextureARB", "GL_ARB_multitexture");
    EXPECT_EQ(entry.get(), nullptr);
    GLEntryC core("glDrawRangeElements", nullptr);
    EXPECT_EQ(core.get(), nullptr);
    EXPECT_FALSE(gl_has_extension("GL_ARB_multitexture"));
}

TEST(GLEntry, AnUnadvertisedExtensionStaysUnresolvedThoughTheLookupAnswers)
{
    auto win = open_window();
    ASSERT_TRUE(win);
    GLEntryC bogus("glFrobnicateEXT", "GL_EXT_frobnicate");
    EXPECT_EQ(bogus.get(), nullptr);
    EXPECT_FALSE(bogus.is_resolved());
    EXPECT_FALSE(gl_has_extension("GL_ARB_multi"));  // a prefix of an advertised name is not it
}

TEST(GLEntry, AnAdvertisedExtensionResolvesAndForwards)
{
    auto win = open_window();
    ASSERT_TRUE(win);
    ASSERT_TRUE(gl_has_extension("GL_ARB_multitexture"));
    GLProcC<void(GLenum)> active_texture("glActiveTextureARB", "GL_ARB_multitexture");
    // The entry is resolved by this first call. Reading the active unit back from OpenGL shows
    // that the argument reached the driver.
    active_texture(GL_TEXTURE1_ARB);
    EXPECT_TRUE(active_texture.is_resolved());
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &unit);
    EXPECT_EQ(unit, GL_TEXTURE1_ARB);
    active_texture(GL_TEXTURE0_ARB);
}

TEST(GLEntry, AnUnresolvedCallIsANoOpAndIsTriedAgain)
{
    auto win = open_window();
    ASSERT_TRUE(win);
    g_lookups = g_calls = g_sum = 0;
    LookupGuard guard([](const char*) -> void* {
        // The first two lookups fail and the third succeeds.
        return ++g_lookups <= 2 ? nullptr : reinterpret_cast<void*>(&add_three);
    });
    // The function name is made up, but the extension is one the driver advertises, so the request
    // gets as far as the fake lookup.
    GLProcC<int(int, int, int)> proc("glAddThree", "GL_ARB_multitexture");
    // An unresolved call skips the function and returns 0, where add_three would have returned 6.
    EXPECT_EQ(proc(1, 2, 3), 0);
    EXPECT_EQ(proc(1, 2, 3), 0);
    EXPECT_EQ(g_calls, 0);
    EXPECT_EQ(proc(4, 5, 6), 15);
    EXPECT_EQ(proc(1, 1, 1), 3);
    // Four calls made three lookups: two failures, one success, and none for the last call.
    EXPECT_EQ(g_lookups, 3);  // resolved once, then kept
    EXPECT_EQ(g_calls, 2);

    // With the context gone nothing is called; the next context finds the entry kept.
    win.reset();
    EXPECT_FALSE(proc.is_resolved());
    EXPECT_EQ(proc(1, 2, 3), 0);
    EXPECT_EQ(g_calls, 2);
    win = open_window();
    ASSERT_TRUE(win);
    EXPECT_TRUE(proc.is_resolved());
    EXPECT_EQ(proc(1, 2, 3), 6);
    // The new context reuses the stored pointer without asking the lookup again.
    EXPECT_EQ(g_lookups, 3);
}
