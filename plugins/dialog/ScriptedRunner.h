#pragma once

#include "plugins/dialog/DialogRunner.h"

#include <cstdint>
#include <optional>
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
        enum Action { Click, Type, Toggle, Select, SetDate, Close } action;
        int id = 0;
        std::string text;  // Type: the edit's new text (the edit then loses the focus)
        int value = 0;     // Select: the item
        int date[6] = {};
    };

    explicit ScriptedDialogRunner(std::vector<Step> steps = {}) : m_steps(std::move(steps)) {}

    int run(LayoutDialog& dialog) override;

    // -1 from every run, as when no window can be made.
    bool unavailable = false;
    std::vector<platform::Form> shown;

    static Step click(int id) { return {Step::Click, id, {}, 0, {}}; }
    static Step type(int id, std::string text) { return {Step::Type, id, std::move(text), 0, {}}; }
    static Step toggle(int id) { return {Step::Toggle, id, {}, 0, {}}; }
    static Step select(int id, int item) { return {Step::Select, id, {}, item, {}}; }
    static Step close() { return {Step::Close, 0, {}, 0, {}}; }

private:
    std::vector<Step> m_steps;
    size_t m_next = 0;
};

// Answers a chooser from a list, one answer a call; once the list runs out every call is
// cancelled. Keeps what each call asked.
template <class Request, class Answer>
class ScriptedAnswers
{
public:
    std::vector<Request> requests;

protected:
    explicit ScriptedAnswers(std::vector<Answer> answers) : m_answers(std::move(answers)) {}
    // This call's answer, or null past the end of the list.
    const Answer* next(const Request& request)
    {
        requests.push_back(request);
        return requests.size() <= m_answers.size() ? &m_answers[requests.size() - 1] : nullptr;
    }

private:
    std::vector<Answer> m_answers;
};

// Answers the open-file dialog: each answer a path, or empty for Cancel.
class ScriptedFileChooser : public FileChooser, public ScriptedAnswers<FileRequest, std::string>
{
public:
    explicit ScriptedFileChooser(std::vector<std::string> answers = {}) : ScriptedAnswers(std::move(answers)) {}

    bool choose(const FileRequest& request, std::string& path) override;
};

// Answers the colour dialog: each answer a colour, or none for Cancel.
class ScriptedColourChooser : public ColourChooser,
                              public ScriptedAnswers<platform::ColourRequest, std::optional<uint32_t>>
{
public:
    explicit ScriptedColourChooser(std::vector<std::optional<uint32_t>> answers = {})
        : ScriptedAnswers(std::move(answers)) {}

    bool choose(platform::ColourRequest& request) override;
};
