/*
 * Exercises loading of shared modules from memory, from a path and by bare name, using a small
 * probe library. The probe's functions are called to prove that the loaded code runs, and
 * probe_origin tells which copy of the library was found. Bad images and unknown names must give
 * null instead of a module. Modules that load are freed again, in an order that also checks that
 * one copy survives the release of another.
 */
#include "platform/ModuleLoader.h"
#include "tests/platform/MappingOf.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace {

using Origin = int (*)();
using Add = int (*)(int, int);

// A file that can't be opened gives an empty vector, not an error.
std::vector<unsigned char> ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ModuleLoader, LoadsFromMemoryWithoutAFile)
{
    std::vector<unsigned char> image = ReadFile(GD_PROBE_MODULE);
    ASSERT_FALSE(image.empty());
    platform::Module* module = platform::LoadModuleFromMemory(image.data(), image.size());
    ASSERT_NE(module, nullptr) << platform::LastModuleError();
    auto add = platform::GetModuleFunction<Add>(module, "probe_add");
    ASSERT_NE(add, nullptr);
    // The call proves that the image was mapped and relocated, not merely that the name was found.
    EXPECT_EQ(add(2, 40), 42);
    // The code runs from anonymous memory, not from any file on disk.
    EXPECT_NE(MappingOf(reinterpret_cast<void*>(add)).find("/memfd:"), std::string::npos)
        << MappingOf(reinterpret_cast<void*>(add));
    EXPECT_TRUE(platform::FreeModule(module));
}

// The same bytes loaded twice must give two mappings. The dynamic linker hands back an existing
// module when it recognises the file or name, so differing export addresses show that the second
// load wasn't merged with the first.
TEST(ModuleLoader, TwoMemoryModulesStayApart)
{
    std::vector<unsigned char> image = ReadFile(GD_PROBE_MODULE);
    platform::Module* first = platform::LoadModuleFromMemory(image.data(), image.size());
    platform::Module* second = platform::LoadModuleFromMemory(image.data(), image.size());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(platform::GetModuleExport(first, "probe_add"), platform::GetModuleExport(second, "probe_add"));
    // Frees the first while the second is still loaded, so the third load happens next to a live
    // copy and after a released one.
    EXPECT_TRUE(platform::FreeModule(first));
    // Reloading after a free gets a working module, not the stale one behind a reused name.
    platform::Module* third = platform::LoadModuleFromMemory(image.data(), image.size());
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(platform::GetModuleFunction<Add>(third, "probe_add")(1, 2), 3);
    EXPECT_TRUE(platform::FreeModule(second));
    EXPECT_TRUE(platform::FreeModule(third));
}

TEST(ModuleLoader, RefusesBrokenImages)
{
    const std::vector<unsigned char> good = ReadFile(GD_PROBE_MODULE);
    struct Case {
        const char* what;
        // A function, so each case damages its own copy and the good image stays intact for the
        // next.
        std::function<std::vector<unsigned char>()> make;
    } cases[] = {
        {"empty", [] { return std::vector<unsigned char>(); }},
        {"garbage", [] { return std::vector<unsigned char>(4096, 0xA5); }},
        {"bad magic", [&] { auto b = good; b[1] = 'X'; return b; }},
        {"32-bit class", [&] { auto b = good; b[4] = 1; return b; }},
        {"header only", [&] { return std::vector<unsigned char>(good.begin(), good.begin() + 64); }},
        {"truncated", [&] { return std::vector<unsigned char>(good.begin(), good.begin() + good.size() / 2); }},
        {"program headers past the end", [&] {
             auto b = good;
             // Bytes 32 to 39 of a 64-bit ELF header hold the offset of the program header table.
             // Setting it to the file size makes the table begin just where the data ends.
             std::uint64_t far = b.size();
             std::memcpy(&b[32], &far, sizeof far);
             return b;
         }},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> image = c.make();
        EXPECT_EQ(platform::LoadModuleFromMemory(image.data(), image.size()), nullptr) << c.what;
        // A refusal must also leave a message for the caller to show.
        EXPECT_FALSE(platform::LastModuleError().empty()) << c.what;
    }
    // A null pointer is refused even though the size claims 100 bytes.
    EXPECT_EQ(platform::LoadModuleFromMemory(nullptr, 100), nullptr);
}

TEST(ModuleLoader, ExportsAreTheModulesOwnAndExact)
{
    platform::Module* module = platform::LoadModuleFromPath(GD_PROBE_MODULE);
    ASSERT_NE(module, nullptr) << platform::LastModuleError();
    EXPECT_NE(platform::GetModuleExport(module, "probe_origin"), nullptr);
    // Export names are case-sensitive, unlike the resource names that the platform code looks up.
    EXPECT_EQ(platform::GetModuleExport(module, "Probe_Origin"), nullptr);
    EXPECT_EQ(platform::GetModuleExport(module, "missing"), nullptr);
    // Found through the module's C library, but not the module's export.
    EXPECT_EQ(platform::GetModuleExport(module, "malloc"), nullptr);
    EXPECT_EQ(platform::GetModuleExport(nullptr, "probe_origin"), nullptr);
    EXPECT_TRUE(platform::FreeModule(module));
    // Freeing null is harmless but reports false, so it can be told from a real release.
    EXPECT_FALSE(platform::FreeModule(nullptr));
}

TEST(ModuleLoader, BareNameSearchOrder)
{
    // The test run puts a second gd_probe.so (origin 2) on the system's library path.
    struct Case {
        const char* name;
        int origin; // 0: not found
    } cases[] = {
        {"gd_probe.so", 1},        // the program's folder wins
        {"gd_probe_system.so", 2}, // else the system's search
        {"gd_probe_cwd.so", 0},    // never the current directory
        {"", 0},
    };
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The current directory must be one where gd_probe_cwd.so would be found if the loader looked
    // there; otherwise its null result would prove nothing.
    ASSERT_EQ(chdir(GD_PROBE_CWD), 0);
    for (const Case& c : cases) {
        platform::Module* module = platform::LoadModuleByName(c.name);
        if (c.origin == 0) {
            EXPECT_EQ(module, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(module, nullptr) << c.name << ": " << platform::LastModuleError();
        // Each copy of the probe returns its own number, so the result shows which folder supplied
        // the module.
        EXPECT_EQ(platform::GetModuleFunction<Origin>(module, "probe_origin")(), c.origin) << c.name;
        platform::FreeModule(module);
    }
    // The current directory belongs to the whole process, so later tests would otherwise resolve
    // relative paths against the probe's folder.
    ASSERT_EQ(chdir(previous), 0);
}

} // namespace
