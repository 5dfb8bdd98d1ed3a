#pragma once

#include "platform/dialog/FormWindow.h"

#include <string>
#include <vector>

class LayoutDialog;

// Runs an open layout dialog until it ends. The window runner draws it with the platform's
// dialog layer; tests put in a scripted runner.
class DialogRunner
{
public:
    virtual ~DialogRunner() = default;
    // The closing id, or -1 when the dialog cannot be shown.
    virtual int run(LayoutDialog& dialog) = 0;
};

// The open-file dialog, by the same pattern.
struct FileRequest
{
    std::vector<platform::FileFilter> filters; // the first is selected
    std::string path;                          // where the dialog starts
    size_t capacity = 260;                     // the longest path, its terminator counted
};

class FileChooser
{
public:
    virtual ~FileChooser() = default;
    // True with an existing file's path; false when cancelled or it cannot be shown.
    virtual bool choose(const FileRequest& request, std::string& path) = 0;
};

// The colour dialog a swatch opens, by the same pattern.
class ColourChooser
{
public:
    virtual ~ColourChooser() = default;
    // True with the chosen colour in the request; false when cancelled or it cannot be shown.
    virtual bool choose(platform::ColourRequest& request) = 0;
};

class WindowDialogRunner : public DialogRunner
{
public:
    int run(LayoutDialog& dialog) override;
};

class WindowFileChooser : public FileChooser
{
public:
    bool choose(const FileRequest& request, std::string& path) override;
};

class WindowColourChooser : public ColourChooser
{
public:
    bool choose(platform::ColourRequest& request) override;
};

// The runner and choosers in use; null puts the window ones back.
DialogRunner& CurrentDialogRunner();
void SetDialogRunner(DialogRunner* runner);
FileChooser& CurrentFileChooser();
void SetFileChooser(FileChooser* chooser);
ColourChooser& CurrentColourChooser();
void SetColourChooser(ColourChooser* chooser);
