/*
 * Gives each test a fresh, initialized player and gathers the text of its message boxes, so a test
 * can load bytes and then check the result, the boxes and the fakes' lists.
 */
#pragma once

#include "platform/MessageBox.h"
#include "startup/player/DemoPlayer.h"
#include "tests/startup/BoxIcons.h"
#include "tests/startup/player/FakeClasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A player with the fake classes registered, and every box it asks for collected instead of shown.
class PlayerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These lists outlive a single test, so entries of an earlier one must go before the new
        // player runs.
        fake_log().clear();
        fake_init_args().clear();
        // The observer captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        platform::SetMessageBoxObserver([this](const char* title, const char* text, platform::MessageBoxIcon icon) {
            EXPECT_STREQ(title, "Load Error");
            ExpectBoxIcon(title, icon);
            boxes.push_back(text);
        });
        player = make_player(true);
    }
    void TearDown() override { platform::SetMessageBoxObserver({}); }

    static std::unique_ptr<DemoPlayer> make_player(bool with_graphics_device)
    {
        auto p = std::make_unique<DemoPlayer>();
        p->RegisterClassDesc(fake_importer_desc());
        p->RegisterClassDesc(fake_effect_desc());
        p->RegisterClassDesc(fake_other_driver_desc());
        if (with_graphics_device) {
            // Left out on request, for tests of a player that has no graphics device class.
            p->RegisterClassDesc(fake_graphics_device_desc());
        }
        p->Init(nullptr, false);
        return p;
    }

    int32_t load(const std::vector<uint8_t>& bytes)
    {
        return player->LoadDocumentFromMemory(bytes.data(), int32_t(bytes.size()));
    }

    std::unique_ptr<DemoPlayer> player;
    std::vector<std::string> boxes;
};
