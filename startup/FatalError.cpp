#include "startup/FatalError.h"

#include "platform/MessageBox.h"

#include <cstdlib>
#include <utility>

namespace {

std::function<void()>& Shutdown()
{
    static std::function<void()> shutdown;
    return shutdown;
}

} // namespace

void SetFatalErrorShutdown(std::function<void()> shutdown)
{
    Shutdown() = std::move(shutdown);
}

void FatalError(const char* text, int code)
{
    // Taken out first, so a fatal error raised while shutting down does not run it again.
    std::function<void()> shutdown = std::exchange(Shutdown(), nullptr);
    if (shutdown)
        shutdown();
    platform::ShowMessageBox("Fatal Error", text ? text : "", platform::MessageBoxIcon::Warning);
    std::exit(code);
}
