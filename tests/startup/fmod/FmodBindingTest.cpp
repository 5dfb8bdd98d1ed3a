/*
 * Checks how the audio entry points are bound: the order of the lookups, which names are required,
 * and binding from a module on disk or in memory. The first cases use a lookup function or the
 * fake, so single names can be withheld; the module case loads the real one. FmodEntries holds the
 * process-wide result, so each binding affects what later code calls.
 */
#include "startup/fmod/FmodBinding.h"

#include "platform/MessageBox.h"
#include "platform/ModuleLoader.h"
#include "tests/startup/fmod/FakeFmod.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using test_support::BindFakeFmod;
using test_support::FakeFmod;

namespace {

// Ten of the twelve names the binder asks for; FSOUND_SetOutput and FSOUND_SetBufferSize are left
// out because binding succeeds without them.
const char* const kRequired[] = {
    "FSOUND_Stream_Close", "FSOUND_Stream_OpenFile", "FSOUND_GetError", "FSOUND_Init",
    "FSOUND_Close", "FSOUND_Stream_Play", "FSOUND_Stream_SetTime", "FSOUND_Stream_GetTime",
    "FSOUND_Stream_Stop", "FSOUND_SetPan",
};

TEST(FmodBinding, LooksNamesUpInBindingOrder)
{
    std::vector<std::string> asked;
    BindFmod([&](const char* name) -> void* {
        asked.emplace_back(name);
        // Every lookup fails, yet all twelve names are expected: the binder must not stop at the
        // first missing one.
        return nullptr;
    });
    const std::vector<std::string> expected = {
        "FSOUND_Stream_Close", "FSOUND_Stream_OpenFile", "FSOUND_GetError", "FSOUND_Init",
        "FSOUND_Close", "FSOUND_SetOutput", "FSOUND_Stream_Play", "FSOUND_Stream_SetTime",
        "FSOUND_Stream_GetTime", "FSOUND_Stream_Stop", "FSOUND_SetPan", "FSOUND_SetBufferSize",
    };
    EXPECT_EQ(asked, expected);
}

TEST(FmodBinding, EveryRequiredEntryIsNeeded)
{
    for (const char* name : kRequired) {
        FakeFmod fake;
        // One name is withheld per round, so a failure points at the entry whose absence went
        // unnoticed.
        EXPECT_FALSE(BindFakeFmod(fake, {name})) << name;
    }
}

TEST(FmodBinding, OptionalEntriesMayBeMissing)
{
    FakeFmod fake;
    ASSERT_TRUE(BindFakeFmod(fake, {"FSOUND_SetOutput", "FSOUND_SetBufferSize"}));
    EXPECT_EQ(FmodEntries().setOutput, nullptr);
    EXPECT_EQ(FmodEntries().setBufferSize, nullptr);
    EXPECT_NE(FmodEntries().init, nullptr);
}

// Our own module exports only what the player calls, so it binds with both optional names absent,
// whether loaded from disk or from its bytes.
TEST(FmodBinding, BindsTheAudioModuleByPathAndFromMemory)
{
    platform::Module* fromDisk = platform::LoadModuleFromPath(GD_FMOD_MODULE_PATH);
    ASSERT_NE(fromDisk, nullptr) << platform::LastModuleError();
    EXPECT_TRUE(BindFmodFromModule(fromDisk));

    std::ifstream in(GD_FMOD_MODULE_PATH, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::Module* fromMemory = platform::LoadModuleFromMemory(bytes.data(), bytes.size());
    ASSERT_NE(fromMemory, nullptr) << platform::LastModuleError();
    EXPECT_TRUE(BindFmodFromMemory(fromMemory));
    EXPECT_EQ(FmodEntries().setOutput, nullptr);

    EXPECT_FALSE(BindFmodFromModule(nullptr));
    // Freed after the last check, since the addresses bound above point into these modules.
    platform::FreeModule(fromMemory);
    platform::FreeModule(fromDisk);
}

TEST(FmodBindingDeath, MissingEntryEndsStartUpWithCode1)
{
    // This style starts the test program afresh for the child instead of going on from a plain
    // fork, which matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::SetMessageBoxObserver([](const char*, const char*) {});
            FakeFmod fake;
            ExitUnlessFmodBound(BindFakeFmod(fake, {"FSOUND_Stream_GetTime"}));
        },
        testing::ExitedWithCode(1), "Fatal Error: fmod\\.so failed to be initialized\\.");
}

} // namespace
