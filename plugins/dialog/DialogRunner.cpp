#include "plugins/dialog/DialogRunner.h"

#include "plugins/dialog/LayoutDialog.h"

namespace {

DialogRunner* g_runner = nullptr;
FileChooser* g_chooser = nullptr;

} // namespace

int WindowDialogRunner::run(LayoutDialog& dialog)
{
    if (!platform::RunFormWindow(dialog.form(), dialog))
        return -1;
    return dialog.result();
}

bool WindowFileChooser::choose(const FileRequest& request, std::string& path)
{
    std::string chosen = request.path;
    if (!platform::RunOpenFileWindow(request.filters, chosen) || chosen.size() >= request.capacity)
        return false;
    path = chosen;
    return true;
}

DialogRunner& CurrentDialogRunner()
{
    static WindowDialogRunner window;
    return g_runner ? *g_runner : window;
}

void SetDialogRunner(DialogRunner* runner)
{
    g_runner = runner;
}

FileChooser& CurrentFileChooser()
{
    static WindowFileChooser window;
    return g_chooser ? *g_chooser : window;
}

void SetFileChooser(FileChooser* chooser)
{
    g_chooser = chooser;
}
