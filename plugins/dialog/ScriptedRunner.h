#pragma once

#include "plugins/dialog/DialogRunner.h"

#include <cstdint>
#include <string>
#include <vector>

// Runs a dialog by a script instead of a viewer: each step changes a control as the viewer would
// and sends what the window would send. A dialog still open when the script runs out is closed
// with its close box. Every dialog it ran is kept as it stood after opening.
class ScriptedDialogRunner : public DialogRunner
{
public:
    struct Step
    {
        enum Action { Click, Type, Toggle, Select, PickColour, SetDate, Close } action;
        int id = 0;
        std::string text;  // Type: the edit's new text (the edit then loses the focus)
        int value = 0;     // Select: the item
        uint32_t colour = 0;
        int date[6] = {};
    };

    explicit ScriptedDialogRunner(std::vector<Step> steps = {}) : m_steps(std::move(steps)) {}

    int run(LayoutDialog& dialog) override;

    // -1 from every run, as when no window can be made.
    bool unavailable = false;
    std::vector<platform::Form> shown;

    static Step click(int id) { return {Step::Click, id, {}, 0, 0, {}}; }
    static Step type(int id, std::string text) { return {Step::Type, id, std::move(text), 0, 0, {}}; }
    static Step toggle(int id) { return {Step::Toggle, id, {}, 0, 0, {}}; }
    static Step select(int id, int item) { return {Step::Select, id, {}, item, 0, {}}; }
    static Step pick_colour(int id, uint32_t colour) { return {Step::PickColour, id, {}, 0, colour, {}}; }
    static Step close() { return {Step::Close, 0, {}, 0, 0, {}}; }

private:
    std::vector<Step> m_steps;
    size_t m_next = 0;
};

// Answers the open-file dialog from a list: each answer a path, or empty for Cancel.
class ScriptedFileChooser : public FileChooser
{
public:
    explicit ScriptedFileChooser(std::vector<std::string> answers = {}) : m_answers(std::move(answers)) {}

    bool choose(const FileRequest& request, std::string& path) override;

    std::vector<FileRequest> requests;

private:
    std::vector<std::string> m_answers;
};
