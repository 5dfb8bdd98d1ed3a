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
// all, a file of another kind, and one under the name of one of the player's own modules.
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
        fs::copy_file(KIT_TEST_MODULE_ELSEWHERE, m_root / "plugins" / "fmod.so");
        // The current directory holds a module too; it is never searched.
        fs::copy_file(KIT_TEST_MODULE_ELSEWHERE, m_root / "here.so");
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

constexpr uint32_t CURRENT = 0x7E570007;   // the kit's version, in "plugins" and the program's folder
constexpr uint32_t OLDER = 0x7E570006;     // an older version
constexpr uint32_t PLAYERS = 0x7E5700AA;   // "plasma.so" in the program's folder
constexpr uint32_t ELSEWHERE = 0x7E5700C0; // "fmod.so" in "plugins", "here.so" in the current folder

TEST_F(PluginFolder, LoadsTheKitsVersionSkippingThePlayersModules)
{
    const std::vector<std::string> players = {"fmod.so", "blurplugin.so", "plasma.so"};
    const struct {
        const char* folder;
        bool skip;
        std::vector<uint32_t> found;
        std::vector<uint32_t> not_found;
    } cases[] = {
        {"plugins", true, {CURRENT}, {OLDER, PLAYERS, ELSEWHERE}},
        {"plugins", false, {CURRENT, ELSEWHERE}, {OLDER}},
        // No such folder: the program's own folder, never the current one.
        {"no-such-folder", true, {CURRENT}, {OLDER, PLAYERS, ELSEWHERE}},
        {"no-such-folder", false, {CURRENT, PLAYERS}, {OLDER, ELSEWHERE}},
        {nullptr, true, {CURRENT}, {OLDER, PLAYERS, ELSEWHERE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder ? c.folder : "(null)") + (c.skip ? ", skipping" : ""));
        PluginRegistryC registry;
        const int32_t kept = int32_t(c.found.size());
        EXPECT_EQ(registry.load_plugins(c.folder, c.skip ? players : std::vector<std::string>{}), kept);
        EXPECT_EQ(fs::current_path(), m_root);
        EXPECT_EQ(registry.get_module_count(), kept);
        EXPECT_EQ(registry.get_class_count(), 2 * kept);
        for (uint32_t a : c.found)
            EXPECT_NE(registry.find_class(ClassKeyC(a, 1)), nullptr) << std::hex << a;
        for (uint32_t a : c.not_found)
            EXPECT_EQ(registry.find_class(ClassKeyC(a, 1)), nullptr) << std::hex << a;
    }
}

} // namespace
