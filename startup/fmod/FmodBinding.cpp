/*
 * Fills one process-wide table of function pointers from a module's exports. Both module binders
 * go through BindExports, which wraps the export lookup for BindFmod; that walks kBindings and
 * lets each row store its own address. The result then goes to ExitUnlessFmodBound, which ends the
 * process on a failure.
 */
#include "startup/fmod/FmodBinding.h"

#include "platform/DebugOutput.h"
#include "platform/ModuleLoader.h"
#include "startup/FatalError.h"

#include <string>
#include <type_traits>

namespace {

struct Binding {
    const char* label;  // the export's decorated name, as the trail's readers know it
    const char* symbol; // the name the module exports
    bool required;
    void (*store)(FmodEntryPoints&, void*);
};

// The field is a template argument, so each row gets its own instance while all rows share one
// plain function-pointer type, although the fields' types differ.
template <auto Member> void Store(FmodEntryPoints& entries, void* address)
{
    using Fn = std::remove_reference_t<decltype(entries.*Member)>;
    entries.*Member = reinterpret_cast<Fn>(address);
}

// The order here is the lookup order. A new entry point needs both a field in FmodEntryPoints and
// a row.
constexpr Binding kBindings[] = {
    {"_FSOUND_Stream_Close@4", "FSOUND_Stream_Close", true, &Store<&FmodEntryPoints::streamClose>},
    {"_FSOUND_Stream_OpenFile@12", "FSOUND_Stream_OpenFile", true, &Store<&FmodEntryPoints::streamOpenFile>},
    {"_FSOUND_GetError@0", "FSOUND_GetError", true, &Store<&FmodEntryPoints::getError>},
    {"_FSOUND_Init@12", "FSOUND_Init", true, &Store<&FmodEntryPoints::init>},
    {"_FSOUND_Close@0", "FSOUND_Close", true, &Store<&FmodEntryPoints::close>},
    {"_FSOUND_SetOutput@4", "FSOUND_SetOutput", false, &Store<&FmodEntryPoints::setOutput>},
    {"_FSOUND_Stream_Play@8", "FSOUND_Stream_Play", true, &Store<&FmodEntryPoints::streamPlay>},
    {"_FSOUND_Stream_SetTime@8", "FSOUND_Stream_SetTime", true, &Store<&FmodEntryPoints::streamSetTime>},
    {"_FSOUND_Stream_GetTime@4", "FSOUND_Stream_GetTime", true, &Store<&FmodEntryPoints::streamGetTime>},
    {"_FSOUND_Stream_Stop@4", "FSOUND_Stream_Stop", true, &Store<&FmodEntryPoints::streamStop>},
    {"_FSOUND_SetPan@8", "FSOUND_SetPan", true, &Store<&FmodEntryPoints::setPan>},
    {"_FSOUND_SetBufferSize@4", "FSOUND_SetBufferSize", false, &Store<&FmodEntryPoints::setBufferSize>},
};

bool BindExports(platform::Module* module)
{
    return BindFmod([module](const char* name) { return platform::GetModuleExport(module, name); });
}

} // namespace

FmodEntryPoints& FmodEntries()
{
    // The braces zero the table, so an entry is null until a binding stores it.
    static FmodEntryPoints entries{};
    return entries;
}

bool BindFmod(const FmodLookup& lookup)
{
    bool complete = true;
    for (const Binding& b : kBindings) {
        void* address = lookup(b.symbol);
        // Stored even when null, so binding again replaces an older address.
        b.store(FmodEntries(), address);
        if (!address && b.required) {
            platform::DebugOutput(("Missing entry point: " + std::string(b.label) + "\n").c_str());
            // The walk goes on after a miss, so one run reports every missing required name.
            complete = false;
        }
    }
    return complete;
}

bool BindFmodFromModule(platform::Module* module)
{
    return BindExports(module);
}

bool BindFmodFromMemory(platform::Module* module)
{
    return BindExports(module);
}

// Must pass before the first stub call, since the stubs call through the table without testing for
// null.
void ExitUnlessFmodBound(bool bound)
{
    if (!bound)
        FatalError(kFmodBindFailedText, 1);
}
