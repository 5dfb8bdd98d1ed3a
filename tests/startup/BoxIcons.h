#pragma once

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstring>

// The icon each of the program's boxes asks for: the fatal exit's exclamation is SDL's warning,
// the device's "Error" box has none.
inline void ExpectBoxIcon(const char* title, platform::MessageBoxIcon icon)
{
    using platform::MessageBoxIcon;
    const struct {
        const char* title;
        MessageBoxIcon icon;
    } icons[] = {
        {"Fatal Error", MessageBoxIcon::Warning},
        {"Load Error", MessageBoxIcon::Error},
        {"FMOD Error", MessageBoxIcon::Error},
        {"Error", MessageBoxIcon::None},
    };
    for (const auto& known : icons) {
        if (std::strcmp(known.title, title) == 0) {
            EXPECT_EQ(icon, known.icon) << title;
            return;
        }
    }
    ADD_FAILURE() << "a box no one expects: " << title;
}
