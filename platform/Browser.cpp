/*
 * Opens a web page by starting a separate browser process directly, without a shell. OpenWebPage
 * tries its candidates in order and stops at the first that Spawn starts; for $BROWSER entries,
 * BrowserArguments builds the argument list with SplitWords. An empty list means no program was
 * named, and Spawn refuses it.
 */
#include "platform/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace platform {
namespace {

std::vector<std::string> SplitWords(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    char quote = 0;
    // Set by a quote as well as by a character, so "" still yields an empty word while runs of
    // blanks yield none.
    bool any = false;
    for (char c : text) {
        if (quote ? c == quote : c == '"' || c == '\'') {
            quote = quote ? 0 : c;
            any = true;
        } else if (!quote && (c == ' ' || c == '\t')) {
            if (any)
                words.push_back(std::move(word));
            // A moved-from string has no promised content, so it is emptied before the next word.
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any)
        words.push_back(std::move(word));
    return words;
}

// Starts the program and reaps it in the background, so no zombie stays behind.
bool Spawn(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return false;
    // These pointers borrow from the strings in arguments, which outlive the spawn call.
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace

std::vector<std::string> BrowserArguments(std::string_view command, std::string_view address)
{
    // npos is the largest value, so min picks whichever quoted form is present. With firefox
    // -new-tab "%s" the cut falls before the quote, giving firefox, -new-tab and the address;
    // anything after the placeholder is dropped.
    std::string_view::size_type cut = std::min(command.find("\"%s\""), command.find("'%s'"));
    if (cut == std::string_view::npos)
        cut = command.find("%s");
    std::vector<std::string> arguments = SplitWords(command.substr(0, cut));
    if (!arguments.empty())
        arguments.emplace_back(address);
    return arguments;
}

bool OpenWebPage(const char* address)
{
    if (Spawn({"xdg-open", address}))
        return true;
    const char* browser = std::getenv("BROWSER");
    if (!browser)
        return false;
    std::string_view entries(browser);
    while (!entries.empty()) {
        std::string_view::size_type colon = entries.find(':');
        // An empty entry, as between the colons of a::b, gives no arguments, so Spawn fails and
        // the loop moves on.
        if (Spawn(BrowserArguments(entries.substr(0, colon), address)))
            return true;
        if (colon == std::string_view::npos)
            break;
        entries.remove_prefix(colon + 1);
    }
    return false;
}

} // namespace platform
