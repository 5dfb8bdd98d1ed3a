// Process entry: the command line, the settings dialog, then the show with its loading window.
#include "generated/BuildSettings.h"
#include "platform/Browser.h"
#include "platform/ModuleLoader.h"
#include "platform/ReadWholeFile.h"
#include "platform/Resources.h"
#include "platform/dialog/DialogWindow.h"
#include "startup/ClassDescriptors.h"
#include "startup/CommandLine.h"
#include "startup/FatalError.h"
#include "startup/HiddenCursor.h"
#include "startup/ResourceFiles.h"
#include "startup/StartupState.h"
#include "startup/fmod/FmodBinding.h"
#include "startup/modules/LoadPlugin.h"
#include "startup/player/DemoPlayer.h"
#include "startup/ui/LoadingWindow.h"
#include "startup/ui/SettingsDialog.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// These indexes rely on the order of kModuleFiles: the audio module is bound entry by entry, while
// the other two register plug-in classes.
constexpr const char* kFmodModule = kModuleFiles[0];
constexpr const char* kStockModules[] = {kModuleFiles[1], kModuleFiles[2]};

// A view of resource bytes that owns nothing; by default it is null with size 0.
struct Bytes {
    const void* data = nullptr;
    std::size_t size = 0;
};

Bytes Resource(const char* type, const char* name)
{
    Bytes bytes;
    bytes.data = platform::GetResourceData(type, name, &bytes.size);
    return bytes;
}

// Held until the process ends: the player keeps a pointer to the music.
std::vector<unsigned char> g_music_file;

// Ends with 0 unless the viewer chose "play".
bool AskForScreenMode()
{
    if (!platform::InitDisplay() || !platform::DisplayIsSeen())
        FatalError("The settings dialog cannot be shown: no display could be reached.", 1);
    const Bytes picture = Resource(kBitmapType, "256");
    // The dialog works on g_startup, from which Play later reads the full-screen flag and the
    // resolution.
    SettingsDialogProc proc(g_startup, GD_WEB_ADDRESS, [](const char* address) { platform::OpenWebPage(address); });
    const int result = platform::RunModalDialog(SettingsDialogTemplate(picture.data, picture.size), proc);
    // A negative result is kept apart from a viewer who leaves without playing: that one makes the
    // function return false, and main ends with 0.
    if (result < 0)
        FatalError("The settings dialog cannot be shown: its window could not be made.", 1);
    return result == kPlayButton;
}

// Loads the audio module by name or from its resource and binds it. Any failure ends the process,
// so after a return the required entry points are set.
void LoadFmod(StartMode mode)
{
    platform::Module* module = nullptr;
    if (ModulesFromDisk(mode)) {
        module = platform::LoadModuleByName(kFmodModule);
        if (!module)
            FatalError("fmod.so failed to be loaded.", 1);
        // The bound addresses point into the module, so it is recorded as resident before they are
        // used.
        KeepModuleLoaded(module);
        ExitUnlessFmodBound(BindFmodFromModule(module));
        return;
    }
    const Bytes image = Resource(kModuleType, kFmodModule);
    if (image.data)
        module = platform::LoadModuleFromMemory(image.data, image.size);
    // Null covers both a missing resource and an image that would not load.
    if (!module)
        FatalError("fmod.so failed to be loaded.", 1);
    KeepModuleLoaded(module);
    ExitUnlessFmodBound(BindFmodFromMemory(module));
}

// Both branches hand over the music before they load the document. The disk branch reads the fixed
// file names the exports write.
void LoadShow(DemoPlayer& player, StartMode mode)
{
    if (MediaFromDisk(mode)) {
        if (!platform::ReadWholeFile(kMusicFile, g_music_file))
            FatalError("loading music failed.", 10);
        // A file of 0 bytes is still a block, opened from memory (and failing there), never
        // a reason to open the music by the document's name instead.
        static const unsigned char kNoBytes = 0;
        // data() of an empty vector may be null, so an empty file passes the address of a static
        // byte with size 0.
        const void* music = g_music_file.empty() ? &kNoBytes : g_music_file.data();
        // From here on g_music_file must not be changed, or the pointer held by the player would
        // dangle.
        player.SetMusicData(music, static_cast<int32_t>(g_music_file.size()));
        if (player.LoadDocument(kDemoFile) != 0)
            FatalError("loading demo failed.", 10);
        return;
    }
    const Bytes music = Resource(kMusicType, "music");
    player.SetMusicData(music.data, static_cast<int32_t>(music.size));
    const Bytes demo = Resource(kDemoType, "demo");
    if (player.LoadDocumentFromMemory(demo.data, static_cast<int32_t>(demo.size)) != 0)
        FatalError("loading demo failed.", 10);
}

// Runs the show and returns the player's result as the exit code. The loading window is declared
// before the player, so it is destroyed after it.
int Play(StartMode mode)
{
    LoadingWindow loading;
    const Bytes picture = Resource(kBitmapType, "255");
    loading.start(picture.data, picture.size);
    // A fatal error ends the loading thread before its box, so no thread outlives the exit.
    SetFatalErrorShutdown([&loading] { loading.stop(); });

    DemoPlayer player;
    // Classes come from three sources, in this order: the folder, the built-in descriptors, the
    // stock modules. All are offered before Init and before the document is loaded.
    player.LoadPluginFolder("plugins");
    LoadFmod(mode);
    for (const PluginClass::ClassDescC* desc : StartupClassDescs())
        player.RegisterClassDesc(desc);
    for (const char* name : kStockModules) {
        // "/sd" and "/sa" take the stock modules from files, the other playing modes from
        // resources. The player itself is passed as the sink for their descriptors.
        if (ModulesFromDisk(mode))
            LoadPluginDll(name, player);
        else
            LoadPluginResource(name, player);
    }
    if (!player.Init(nullptr, g_startup.fullscreen))
        FatalError("Player failed to initialize.", 3);
    // Set first so that an index outside the table still leaves a definite size. The default index
    // 3 then replaces it with 800 x 600.
    player.SetResolution(640, 480);
    if (g_startup.resolution_index >= 0 && g_startup.resolution_index < static_cast<int>(kResolutions.size())) {
        const Resolution& chosen = kResolutions[g_startup.resolution_index];
        player.SetResolution(chosen.width, chosen.height);
    }
    // Must precede LoadShow, so the callback is in place while the document loads.
    player.SetProgressCallback(PostLoadProgress);
    LoadShow(player, mode);

    // The window stops before its handler is removed, so a fatal error up to this point can still
    // stop it. The handler must go before Play returns, because it holds a reference to the local
    // window.
    loading.stop();
    SetFatalErrorShutdown(nullptr);
    // Created only now, so the cursor stays visible during loading; it is shown again once Run has
    // returned.
    HiddenCursor hidden;
    return player.Run();
}

} // namespace

int main(int argc, char** argv)
{
    const CommandLine line = ParseCommandLine(argc, argv);
    if (!line.valid)
        FatalError("Invalid command-line parameters.", 1);
    const char* program = argv[0];
    // Export modes return before the display is touched. "/ea" writes the modules and falls
    // through to the document and music, "/ed" returns after the modules, and "/em" enters at the
    // second group.
    switch (line.mode) {
    case StartMode::ExportModules:
    case StartMode::ExportAll:
        for (const char* name : kModuleFiles)
            ExportModule(program, name);
        if (line.mode == StartMode::ExportModules)
            return 0;
        [[fallthrough]];
    case StartMode::ExportShow:
        ExportDemo(program, "demo");
        ExportMusic(program, "music");
        return 0;
    // Play and the three disk modes go on to the dialog.
    default:
        break;
    }
    if (!AskForScreenMode())
        return 0;
    return Play(line.mode);
}
