/*
 * Looks up data embedded in the test executable by type and name. One test compares an embedded
 * text with its source file on disk and checks the misses; the other passes an embedded module's
 * bytes straight to the module loader and calls into it, with no file in between.
 */
#include "platform/ModuleLoader.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Resources, LookupIgnoresCaseAndMissesCleanly)
{
    const std::string source = ReadFile(GD_PROBE_SOURCE);
    ASSERT_FALSE(source.empty());
    struct Case {
        const char* type;
        const char* name;
        bool found;
    } cases[] = {
        {"TEXT", "Probe Source", true},
        {"text", "PROBE source", true},
        {"MP3", "Probe Source", false}, // missing type
        {"TEXT", "Probe", false},       // missing name
        {"TEXT", "Probe Source ", false},
        {nullptr, "Probe Source", false},
        {"TEXT", nullptr, false},
    };
    for (const Case& c : cases) {
        // A value no lookup would leave by chance: a miss must overwrite it with 0, not just
        // return null.
        std::size_t size = 12345;
        const void* data = platform::GetResourceData(c.type, c.name, &size);
        // Streaming a null char pointer is undefined, so the null name gets a printable label.
        const char* label = c.name ? c.name : "(null)";
        if (!c.found) {
            EXPECT_EQ(data, nullptr) << label;
            EXPECT_EQ(size, 0u) << label;
            continue;
        }
        ASSERT_NE(data, nullptr) << label;
        // The length comes from the lookup, so the data needs no terminating zero and any extra
        // byte would fail the comparison.
        EXPECT_EQ(std::string(static_cast<const char*>(data), size), source) << label;
    }
}

TEST(Resources, EmbeddedModuleRunsFromTheExecutablesBytes)
{
    std::size_t size = 0;
    const void* image = platform::GetResourceData("DLL", "gd_probe.so", &size);
    ASSERT_NE(image, nullptr);
    // The two are the probe's text and the module itself; embedding another resource in this
    // program changes the count.
    EXPECT_EQ(platform::EmbeddedResources().count, 2u);
    platform::Module* module = platform::LoadModuleFromMemory(image, size);
    ASSERT_NE(module, nullptr) << platform::LastModuleError();
    EXPECT_EQ(platform::GetModuleFunction<int (*)()>(module, "probe_origin")(), 1);
    platform::FreeModule(module);
}

} // namespace
