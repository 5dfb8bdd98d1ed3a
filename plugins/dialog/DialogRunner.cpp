/*
 * Routes each dialog request to a replaceable implementation, by default one that opens a real
 * window. The setters store a plain pointer that the getters follow, so a replacement must outlive
 * its use, and setting null brings the window version back.
 */
#include "plugins/dialog/DialogRunner.h"

#include "plugins/dialog/LayoutDialog.h"

namespace {

// The one put in, else the window one.
template <class Interface, class Window>
struct InUse
{
    static Interface*& put() { static Interface* in_use = nullptr; return in_use; }
    static Interface& current()
    {
        static Window window;
        return put() ? *put() : window;
    }
};

using Runner = InUse<DialogRunner, WindowDialogRunner>;
using Files = InUse<FileChooser, WindowFileChooser>;
using Colours = InUse<ColourChooser, WindowColourChooser>;

} // namespace

int WindowDialogRunner::run(LayoutDialog& dialog)
{
    // -1 stands for a window that could not be made.
    if (!platform::RunFormWindow(dialog.form(), dialog))
        return -1;
    return dialog.result();
}

bool WindowFileChooser::choose(const FileRequest& request, std::string& path)
{
    std::string chosen = request.path;
    // The length must stay below the capacity, leaving room for a terminator: 260 allows 259
    // bytes. On failure path is untouched.
    if (!platform::RunOpenFileWindow(request.filters, chosen) || chosen.size() >= request.capacity)
        return false;
    path = chosen;
    return true;
}

bool WindowColourChooser::choose(platform::ColourRequest& request)
{
    return platform::RunColourWindow(request);
}

DialogRunner& CurrentDialogRunner() { return Runner::current(); }
void SetDialogRunner(DialogRunner* runner) { Runner::put() = runner; }
FileChooser& CurrentFileChooser() { return Files::current(); }
void SetFileChooser(FileChooser* chooser) { Files::put() = chooser; }
ColourChooser& CurrentColourChooser() { return Colours::current(); }
void SetColourChooser(ColourChooser* chooser) { Colours::put() = chooser; }
