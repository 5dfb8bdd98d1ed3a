#pragma once

#include <array>

// What the settings dialog hands to the player: written on the main thread before the loading
// window's thread starts.
struct Resolution {
    int width;
    int height;
};

inline constexpr std::array<Resolution, 9> kResolutions = {{
    {400, 300}, {512, 384}, {640, 480}, {800, 600}, {1024, 768},
    {1152, 864}, {1280, 960}, {1280, 1024}, {1600, 1200},
}};

struct StartupState {
    bool fullscreen = false;  // set when the dialog ends with "play"
    int resolution_index = 3; // into kResolutions
};

extern StartupState g_startup;
