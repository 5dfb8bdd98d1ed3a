#include "kit/core/ClassDescC.h"
#include "kit/core/PluginRegistryC.h"
#include "tests/TempPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class Desc : public PluginClass::ClassDescC
{
public:
    Desc(ClassKeyC id, int* made) : m_id(id), m_made(made) {}
    PluginObjectC* create() const override
    {
        ++*m_made;
        return nullptr;
    }
    int32_t get_class_type() const override { return 1; }
    ClassKeyC get_class_id() const override { return m_id; }
    ClassKindC get_class_kind() const override { return CLASS_KIND_EFFECT; }
    const char* get_name() const override { return "d"; }

private:
    ClassKeyC m_id;
    int* m_made;
};

TEST(PluginRegistry, FirstRegisteredOfAnIdWins)
{
    int first = 0, second = 0;
    Desc a(ClassKeyC(1, 2), &first), b(ClassKeyC(1, 2), &second);
    PluginRegistryC registry;
    registry.add_internal_class(&a);
    registry.add_internal_class(nullptr);
    registry.add_internal_class(&b);
    EXPECT_EQ(registry.find_class(ClassKeyC(1, 2)), &a);
    registry.create_instance(ClassKeyC(1, 2));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(registry.create_instance(ClassKeyC(2, 1)), nullptr);
    EXPECT_EQ(registry.get_class_count(), 2);
}

// A folder of modules: one of the kit's interface version, one older, one that is no module at
// all, and a file of another kind.
class PluginFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = test_support::UniqueTempPath("registry");
        fs::create_directories(m_root / "plugins");
        fs::copy_file(KIT_TEST_MODULE_V7, m_root / "plugins" / "current.so");
        fs::copy_file(KIT_TEST_MODULE_V6, m_root / "plugins" / "older.so");
        std::ofstream(m_root / "plugins" / "broken.so") << "not a module";
        fs::copy_file(KIT_TEST_MODULE_V7, m_root / "plugins" / "current.so.txt");
        m_cwd = fs::current_path();
        fs::current_path(m_root);
    }
    void TearDown() override
    {
        fs::current_path(m_cwd);
        fs::remove_all(m_root);
    }

    fs::path m_root;
    fs::path m_cwd;
};

TEST_F(PluginFolder, KeepsOnlyModulesOfTheKitsVersion)
{
    PluginRegistryC registry;
    EXPECT_EQ(registry.load_plugins("plugins"), 1);
    EXPECT_EQ(fs::current_path(), m_root);
    EXPECT_EQ(registry.get_module_count(), 1);
    ASSERT_EQ(registry.get_class_count(), 2);
    EXPECT_NE(registry.find_class(ClassKeyC(0x7E570007, 1)), nullptr);
    EXPECT_NE(registry.find_class(ClassKeyC(0x7E570007, 2)), nullptr);
    EXPECT_EQ(registry.find_class(ClassKeyC(0x7E570006, 1)), nullptr);
}

TEST_F(PluginFolder, FallsBackToTheCurrentDirectory)
{
    fs::copy_file(KIT_TEST_MODULE_V7, m_root / "here.so");
    PluginRegistryC registry;
    EXPECT_EQ(registry.load_plugins("no-such-folder"), 1);
    EXPECT_EQ(fs::current_path(), m_root);
    EXPECT_NE(registry.find_class(ClassKeyC(0x7E570007, 1)), nullptr);
}

} // namespace
