/*
 * Loads plugin modules by resource name and by path and checks which class descriptors reach the
 * sink, whether a registered class yields a working effect, and how a module that cannot be loaded
 * ends the program. Registered collects the descriptors in the order they arrive. The failure
 * cases run as death tests in child processes, and their message boxes are checked through stderr.
 */
#include "startup/modules/LoadPlugin.h"

#include "kit/core/ClassDescC.h"
#include "kit/core/EffectPluginC.h"
#include "platform/MessageBox.h"
#include "tests/platform/MappingOf.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <vector>

namespace {

// The sink captures this, so the object has to stay in place while the sink is in use. Only
// pointers are kept, so the descriptors must stay valid on their own.
struct Registered {
    std::vector<const PluginClass::ClassDescC*> classes;
    ClassDescSinkC sink()
    {
        return [this](const PluginClass::ClassDescC* desc) { classes.push_back(desc); };
    }
};

TEST(LoadPlugin, EmbeddedModuleRegistersWorkingClassesFromMemory)
{
    Registered registered;
    LoadPluginResource("PLASMA.SO", registered.sink());
    ASSERT_EQ(registered.classes.size(), 1u);
    const PluginClass::ClassDescC* desc = registered.classes[0];
    EXPECT_STREQ(desc->get_name(), "Plasma");
    EXPECT_EQ(desc->get_class_kind(), CLASS_KIND_EFFECT);
    EXPECT_EQ(desc->get_class_type(), PluginClass::CLASS_TYPE_EFFECT);
    // The descriptor lives in anonymous memory: nothing was written to disk to load it.
    EXPECT_NE(MappingOf(desc).find("/memfd:"), std::string::npos) << MappingOf(desc);

    auto* effect = dynamic_cast<EffectPluginC*>(desc->create());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->get_class_id(), desc->get_class_id());
    EXPECT_STREQ(effect->get_class_name(), "Plasma");
    // A copy made with create_from names its source as its original, so the clone is released
    // before the effect it refers to.
    auto* clone = dynamic_cast<EffectPluginC*>(effect->create_from(effect));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->get_original(), effect);
    clone->release();
    effect->release();
}

TEST(LoadPlugin, AsksTheCountBeforeEveryStep)
{
    Registered two;
    LoadPluginResource("two.so", two.sink());
    ASSERT_EQ(two.classes.size(), 2u);
    EXPECT_EQ(two.classes[0]->get_class_id(), ClassKeyC(0xF1F1F1F1, 1));
    EXPECT_EQ(two.classes[1]->get_class_id(), ClassKeyC(0xF1F1F1F1, 2));
    // Loaded privately, so ask the module through the address of one of its objects.
    Dl_info info{};
    // dladdr finds the module that contains the descriptor and the name it was loaded under; it
    // returns 0 on failure.
    ASSERT_NE(dladdr(two.classes[0], &info), 0);
    // RTLD_NOLOAD gives a handle only if the module is already loaded, so the counter belongs to
    // the instance the loader used and not to a new copy. The handle counts as a reference, which
    // dlclose gives back.
    void* module = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    auto calls = reinterpret_cast<int (*)()>(dlsym(module, "fixture_count_calls"));
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(calls(), 3); // before steps 0, 1 and the end
    dlclose(module);

    // No classes: nothing registered, and the module stays loaded.
    Registered none;
    LoadPluginResource("none.so", none.sink());
    EXPECT_TRUE(none.classes.empty());
}

TEST(LoadPlugin, ModuleFileByPath)
{
    Registered registered;
    LoadPluginDll(GD_PLASMA_MODULE, registered.sink());
    ASSERT_EQ(registered.classes.size(), 1u);
    EXPECT_STREQ(registered.classes[0]->get_name(), "Plasma");
}

class LoadPluginDeath : public testing::Test {
protected:
    // The threadsafe style runs the test binary anew for each death test instead of continuing
    // from a bare fork, which is unreliable once other threads exist.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// EXPECT_EXIT matches its pattern against the child's stderr, so the box is printed there. Called
// inside the death statement, so that the observer is in place in the child.
void ReportBoxes()
{
    platform::SetMessageBoxObserver([](const char* title, const char* text) {
        std::fprintf(stderr, "[box title=%s text=%s]\n", title, text);
    });
}

TEST_F(LoadPluginDeath, BrokenModulesEndTheProgramWithCodeOne)
{
    const char* broken[] = {"corrupt.so", "truncated.so", "bare.so", "missing.so"};
    for (const char* name : broken) {
        // The text is a regular expression, hence the escaped brackets and final dot.
        const std::string box = std::string("\\[box title=Fatal Error text=") + name + " failed to be loaded\\.\\]";
        // Passes only if the child exits with code 1 and the box text appears as well.
        EXPECT_EXIT(
            {
                ReportBoxes();
                LoadPluginResource(name, [](const PluginClass::ClassDescC*) {});
            },
            testing::ExitedWithCode(1), box)
            << name;
    }
    EXPECT_EXIT(
        {
            ReportBoxes();
            LoadPluginDll("missing.so", [](const PluginClass::ClassDescC*) {});
        },
        testing::ExitedWithCode(1), "\\[box title=Fatal Error text=missing\\.so failed to be loaded\\.\\]");
}

} // namespace
