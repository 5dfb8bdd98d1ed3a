/*
 * Checks how a browser command is split into arguments: quotes group words, the address replaces
 * %s or is appended, anything after %s is dropped, and a command that names no program gives an
 * empty list.
 */
#include "platform/Browser.h"

#include <gtest/gtest.h>

using platform::BrowserArguments;
using Args = std::vector<std::string>;

TEST(BrowserTest, CommandBecomesArgumentsWithTheAddressAlone)
{
    // The space, semicolon and $() must arrive unchanged within one argument, which shows that no
    // shell splits or expands the address.
    const char* url = "https://example.org/a b;$(reboot)";
    const struct {
        const char* command;
        Args expected;
    } cases[] = {
        {"firefox", {"firefox", url}},
        {"firefox %s", {"firefox", url}},
        {"\"/opt/my browser/run\" --new-tab \"%s\" --tail", {"/opt/my browser/run", "--new-tab", url}},
        {"chromium --incognito %s --tail", {"chromium", "--incognito", url}},
        {"'/opt/its browser' -n '%s'", {"/opt/its browser", "-n", url}},
        {"  lynx\t-accept_all_cookies  ", {"lynx", "-accept_all_cookies", url}},
        {"", {}},
        {"%s", {}},
        {"   \"%s\"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BrowserArguments(c.command, url), c.expected) << c.command;
}
