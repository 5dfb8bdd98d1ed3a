#pragma once

#include "modules/fmod/FmodApi.h"

#include <set>
#include <string>
#include <vector>

namespace test_support {

// A scripted audio module bound in place of fmod.so: it answers what the test sets and records
// every call it receives.
struct FakeFmod {
    fmod_api::Byte initResult = 1;
    int error = 0;
    // OpenFile succeeds for memory data, and by name only for the names listed here.
    std::set<std::string> openableNames;
    FSOUND_STREAM* stream = reinterpret_cast<FSOUND_STREAM*>(0x1234ABCDu);
    int channel = 0;
    int time = 0;
    std::vector<std::string> calls;
    std::vector<std::string> openedNames;
};

// Binds the fake as the process's entry points, leaving out the names in `missing`; returns what
// the binder answered.
bool BindFakeFmod(FakeFmod& fake, const std::set<std::string>& missing = {});

} // namespace test_support
