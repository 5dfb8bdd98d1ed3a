// Loads arbitrary bytes as a document: every outcome must be a result code, never a crash, a hang
// or a leak. The classes named by the seed are registered so the fuzzer reaches their loaders and
// the file patches.
#include "platform/MessageBox.h"
#include "startup/player/DemoPlayer.h"
#include "tests/startup/player/FakeClasses.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::SetMessageBoxObserver([](const char*, const char*) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DemoPlayer player;
    player.RegisterClassDesc(fake_graphics_device_desc());
    player.RegisterClassDesc(fake_importer_desc());
    player.RegisterClassDesc(fake_effect_desc());
    player.Init(nullptr, false);
    player.LoadDocumentFromMemory(data, static_cast<int32_t>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size));
    player.InitEffects(1);
    return 0;
}
