#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(MessageBox, ObserverSeesEveryBoxAndNoWindowOpens)
{
    std::vector<std::string> seen;
    platform::SetMessageBoxObserver([&](const char* title, const char* text) {
        seen.push_back(std::string(title) + "|" + text);
    });
    platform::ShowMessageBox("Load Error", "first");
    platform::ShowMessageBox("Fatal Error", "second");
    platform::SetMessageBoxObserver({});
    EXPECT_EQ(seen, (std::vector<std::string>{"Load Error|first", "Fatal Error|second"}));
}
