#include "platform/MessageBox.h"

#include <SDL.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

extern char** environ;

namespace platform {
namespace {

std::mutex g_lock;
MessageBoxObserver g_observer;

// What the box helper is to show; a copy of the program started with these set is the helper.
constexpr const char* kIconVariable = "GLIMMERDUSK_BOX_ICON";
constexpr const char* kTitleVariable = "GLIMMERDUSK_BOX_TITLE";
constexpr const char* kTextVariable = "GLIMMERDUSK_BOX_TEXT";
// One environment string may hold at most 32 pages; longer texts are cut (standard error has all).
constexpr std::size_t kMaxText = 64 * 1024;

Uint32 SdlFlags(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Warning: return SDL_MESSAGEBOX_WARNING;
    case MessageBoxIcon::Error: return SDL_MESSAGEBOX_ERROR;
    case MessageBoxIcon::None: break;
    }
    return 0;
}

bool IsBoxVariable(const char* entry)
{
    for (const char* name : {kIconVariable, kTitleVariable, kTextVariable}) {
        const std::size_t n = std::strlen(name);
        if (std::strncmp(entry, name, n) == 0 && entry[n] == '=')
            return true;
    }
    return false;
}

// Starts the helper and waits until its box is dismissed. posix_spawn only execs in the child, so
// no lock another thread holds is needed on the way. Nothing shows when the copy cannot start;
// standard error has said it all.
void ShowInHelper(const char* title, const char* text, MessageBoxIcon icon)
{
    std::vector<std::string> own = {
        std::string(kIconVariable) + '=' + std::to_string(static_cast<int>(SdlFlags(icon))),
        std::string(kTitleVariable) + '=' + title,
        std::string(kTextVariable) + '=' + std::string(text).substr(0, kMaxText),
    };
    std::vector<char*> env;
    for (char** entry = environ; entry && *entry; ++entry)
        if (!IsBoxVariable(*entry))
            env.push_back(*entry);
    for (std::string& entry : own)
        env.push_back(entry.data());
    env.push_back(nullptr);
    char name[] = "glimmerdusk-box";
    char* argv[] = {name, nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, env.data()) != 0)
        return;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// The helper's whole life, before main and before anything of the program starts a thread: show
// the box, then leave without running the program's exit handlers.
__attribute__((constructor)) void RunAsBoxHelper()
{
    const char* flags = std::getenv(kIconVariable);
    if (!flags)
        return;
    const char* title = std::getenv(kTitleVariable);
    const char* text = std::getenv(kTextVariable);
    // SDL answers at once with an error when no display can be reached; that counts as OK.
    const int shown = SDL_ShowSimpleMessageBox(static_cast<Uint32>(std::strtoul(flags, nullptr, 10)),
                                               title ? title : "", text ? text : "", nullptr);
    _exit(shown == 0 ? 0 : 1);
}

} // namespace

void SetMessageBoxObserver(MessageBoxObserver observer)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_observer = std::move(observer);
}

void SetMessageBoxObserver(MessageBoxTextObserver observer)
{
    if (!observer) {
        SetMessageBoxObserver(nullptr);
        return;
    }
    SetMessageBoxObserver(MessageBoxObserver(
        [observer = std::move(observer)](const char* title, const char* text, MessageBoxIcon) { observer(title, text); }));
}

void SetMessageBoxObserver(std::nullptr_t)
{
    SetMessageBoxObserver(MessageBoxObserver());
}

void ShowMessageBox(const char* title, const char* text, MessageBoxIcon icon)
{
    title = title ? title : "";
    text = text ? text : "";
    std::fprintf(stderr, "%s: %s\n", title, text);
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (g_observer) {
            g_observer(title, text, icon);
            return;
        }
    }
    ShowInHelper(title, text, icon);
}

} // namespace platform
