// Builds a dialog from an arbitrary layout string, with values of the right kinds for its letters
// (the first byte, when it is a digit, shifts them so some are of the wrong kind), then opens it,
// clicks and types into every control and closes it through the scripted runner. The dialog is
// made from its template, so the template's writer and reader run on every layout that builds;
// swatches get their colour from a scripted colour dialog.
#include "plugins/dialog/DialogRunner.h"
#include "plugins/dialog/LayoutDialog.h"
#include "plugins/dialog/LayoutEngine.h"
#include "plugins/dialog/ScriptedRunner.h"

#include <algorithm>
#include <ctime>
#include <string>

namespace {

int g_int = 15;
double g_double = 2.5;
char g_text[8] = "text";
std::time_t g_time = 0;
uint32_t g_colour = 0x102030;

void AddValues(char letter, LayoutValues& v)
{
    switch (letter) {
    case 's': v.insert(v.end(), {"static", 0}); break;
    case 'b': v.insert(v.end(), {"button", 0x10301, 150}); break;
    case 'h':
    case 'r': v.insert(v.end(), {"box", 0, &g_int}); break;
    case 'e': v.insert(v.end(), {"edit", 0, 0, 40, g_text, static_cast<int>(sizeof g_text)}); break;
    case 'i': v.insert(v.end(), {"int", 0, 0, 40, &g_int, "%d", 0, 10}); break;
    case 'd': v.insert(v.end(), {"double", 0, 0, 40, &g_double, "%g", 0.5, 2.0}); break;
    case 'c': v.insert(v.end(), {"combo", 0, 40, "a\nb\n", &g_int}); break;
    case 't': v.insert(v.end(), {"date", 0, "yyyy", 0, 40, &g_time}); break;
    case 'x': v.insert(v.end(), {0, 6, &g_colour}); break;
    case 'a': v.insert(v.end(), {9, 250}); break;
    case 'g':
    case 'v': v.push_back(3); break;
    case '[': v.push_back("group"); break;
    default: break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const std::string layout(reinterpret_cast<const char*>(data), size);
    LayoutValues values;
    for (char c : layout)
        AddValues(c, values);
    if (!layout.empty() && layout[0] >= '0' && layout[0] <= '9')
        values.erase(values.begin(), values.begin() + std::min<size_t>(layout[0] - '0', values.size()));
    DialogModel model;
    if (!BuildDialogModel("fuzz", 200, 1, layout.c_str(), values, model))
        return 0;
    std::vector<ScriptedDialogRunner::Step> steps;
    for (const LayoutItem& item : model.items) {
        steps.push_back(ScriptedDialogRunner::type(item.id, "12x"));
        steps.push_back(ScriptedDialogRunner::select(item.id, 1));
        if (item.id >= kFirstLayoutId)
            steps.push_back(ScriptedDialogRunner::click(item.id));
    }
    ScriptedDialogRunner runner(std::move(steps));
    ScriptedColourChooser colours({0x405060, std::nullopt});
    SetColourChooser(&colours);
    LayoutDialog dialog(std::move(model));
    if (dialog.created())
        runner.run(dialog);
    SetColourChooser(nullptr);
    return 0;
}
