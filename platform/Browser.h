#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Turns a browser command (one entry of $BROWSER, whose %s stands for the address) into the
// arguments to start: the text is cut at a quoted %s (from its opening quote) or else at a bare
// %s, split into words (single or double quotes group), and the address follows as one argument
// of its own, so no character of it is ever read as part of a command. Empty when no program is
// named.
std::vector<std::string> BrowserArguments(std::string_view command, std::string_view address);

// Opens the address in the user's browser: xdg-open first, then each entry of $BROWSER in turn.
// True when a program could be started. No shell is involved.
bool OpenWebPage(const char* address);

} // namespace platform
