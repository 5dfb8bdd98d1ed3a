/*
 * Plays the embedded show through a computed list of times and hands back the pixels of the
 * requested ones. PlayShow sorts the wanted times, starts a player with the stock classes
 * registered, loads the document, checks the times against its length and only then prepares the
 * show and starts the devices. The draw loop merges the fixed steps with the wanted times, and
 * ReadFrame copies a wanted frame out of the GL context before it is presented. Message box text
 * gathers in the caller's error string throughout.
 */
#include "tests/content/ShowPlayback.h"

#include "kit/core/CompositionC.h"
#include "kit/gl/GraphicsDeviceC.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "startup/ClassDescriptors.h"
#include "startup/ResourceFiles.h"
#include "startup/modules/LoadPlugin.h"
#include "startup/player/DemoPlayer.h"

#include <GL/gl.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>

namespace show_test {

namespace {

Frame ReadFrame(int32_t ms, int width, int height)
{
    Frame frame;
    frame.ms = ms;
    frame.width = width;
    frame.height = height;
    const std::size_t row = std::size_t(width) * 3;
    std::vector<uint8_t> bottom_up(row * std::size_t(height));
    // Rows here are packed without padding, while GL pads them to 4 bytes by default: at width 5
    // it would write 16 bytes a row instead of 15 and run past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottom_up.data());
    frame.rgb.resize(bottom_up.size());
    // GL delivers the bottom row first, so row 0 of the frame comes from row height - 1 of the
    // buffer.
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottom_up[std::size_t(height - 1 - y) * row], row, &frame.rgb[std::size_t(y) * row]);
    return frame;
}

// The stock modules, as start-up loads them from the program's resources; once a process, as
// start-up does, since a module stays loaded.
void RegisterShowClasses(DemoPlayer& player)
{
    for (const PluginClass::ClassDescC* desc : StartupClassDescs())
        player.RegisterClassDesc(desc);
    // Kept for the whole process, so a second player gets the same descriptors registered without
    // loading the modules again.
    static std::vector<const PluginClass::ClassDescC*> stock;
    if (stock.empty())
        for (const char* name : {kModuleFiles[1], kModuleFiles[2]})
            LoadPluginResource(name, [](const PluginClass::ClassDescC* desc) { stock.push_back(desc); });
    for (const PluginClass::ClassDescC* desc : stock)
        player.RegisterClassDesc(desc);
}

} // namespace

bool PlayShow(std::vector<int32_t> wanted_ms, int fps, std::vector<Frame>& frames, std::string& error)
{
    frames.clear();
    std::sort(wanted_ms.begin(), wanted_ms.end());
    wanted_ms.erase(std::unique(wanted_ms.begin(), wanted_ms.end()), wanted_ms.end());
    if (fps <= 0) {
        error = "the frame rate must be positive";
        return false;
    }

    // No window is shown; what the player would say in a box becomes the error.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform::SetMessageBoxObserver([&error](const char* title, const char* text) {
        error += std::string(title) + ": " + text + "\n";
    });
    // The observer holds a reference to the caller's string, so it must be removed on every
    // return. Declared before the player, this is destroyed after it, and messages from the
    // player's destructor are still caught.
    struct Unobserve {
        ~Unobserve() { platform::SetMessageBoxObserver(nullptr); }
    } unobserve;

    DemoPlayer player;
    RegisterShowClasses(player);
    if (!player.Init(nullptr, false)) {
        error += "the player did not start";
        return false;
    }
    std::size_t size = 0;
    const void* demo = platform::GetResourceData(kDemoType, "demo", &size);
    if (demo == nullptr || player.LoadDocumentFromMemory(demo, int32_t(size)) != 0) {
        error += "the show's document did not load";
        return false;
    }
    const int32_t length = player.GetComposition()->get_length();
    // The list is sorted, so its two ends decide for all times. A time that falls exactly on the
    // length is already outside.
    if (!wanted_ms.empty() && (wanted_ms.front() < 0 || player.TicksAt(wanted_ms.back()) >= length)) {
        error = "a wanted time lies outside the show";
        return false;
    }
    const int width = player.GetComposition()->get_width(), height = player.GetComposition()->get_height();
    if (!player.PrepareShow()) {
        error += "the show has nothing to play";
        return false;
    }
    GraphicsDeviceC* device = player.StartDevices();
    if (device == nullptr) {
        error += "no graphics device started";
        return false;
    }

    // The fixed steps up to the last wanted time and the wanted times, in order, each drawn once.
    std::vector<int32_t> times = wanted_ms;
    // Each time is computed from the step number, so rounding does not add up: at 30 fps and a
    // last wanted time of 100, the steps are 0, 33 and 66, and 100 itself comes from the wanted
    // list. With no wanted times nothing is drawn.
    for (int64_t step = 0; !wanted_ms.empty() && step * 1000 / fps < wanted_ms.back(); ++step)
        times.push_back(int32_t(step * 1000 / fps));
    std::sort(times.begin(), times.end());
    // A wanted time that is also a step must not be drawn twice, or effects that build on earlier
    // frames would advance once too often.
    times.erase(std::unique(times.begin(), times.end()), times.end());
    for (const int32_t ms : times) {
        player.DrawFrame(device, player.TicksAt(ms));
        if (std::binary_search(wanted_ms.begin(), wanted_ms.end(), ms))
            frames.push_back(ReadFrame(ms, width, height));
        device->present();
    }
    player.EndShow();
    return true;
}

bool WritePng(const Frame& frame, const std::string& path)
{
    return stbi_write_png(path.c_str(), frame.width, frame.height, 3, frame.rgb.data(), frame.width * 3) != 0;
}

} // namespace show_test
