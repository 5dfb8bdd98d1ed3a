#include "plugins/images/MissingFile.h"

#include "plugins/dialog/DialogRunner.h"
#include "plugins/dialog/LayoutDialogs.h"

namespace {

constexpr int kBrowse = 1;
constexpr int kCancel = 2;

} // namespace

bool AskForMissingFile(const std::string& path, const char* filter_name, const char* filter_pattern,
                       std::string& chosen)
{
    // The text on a line of its own; below it the two buttons fill the right half of a row of four.
    const int answer = ShowLayoutDialog("Invalid path", 200, 1, "s4(2<><b><b>)",
                                        {"File not found on specified path.", 0, "Browse", 0x10300, kBrowse,
                                         "Cancel", 0x10301, kCancel});
    if (answer != kBrowse)
        return false;
    FileRequest request;
    request.filters = {{filter_name, filter_pattern}, {"All Files (*.*)", "*.*"}};
    request.path = path;
    return CurrentFileChooser().choose(request, chosen);
}
