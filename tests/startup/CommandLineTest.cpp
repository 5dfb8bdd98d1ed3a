/*
 * Runs ParseCommandLine over a table of argument lists and compares the validity and start mode it
 * returns.
 */
#include "startup/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CommandLineTest, OneArgumentPicksTheModeWithoutRegardToCase)
{
    // The program name is argument 0. One argument that is no exact switch, such as /sax or sa
    // without its slash, still gives a valid line that plays, while a second argument makes the
    // line invalid.
    const struct {
        std::vector<const char*> arguments;
        bool valid;
        StartMode mode;
    } cases[] = {
        {{"glimmerdusk"}, true, StartMode::Play},
        {{"glimmerdusk", "/ED"}, true, StartMode::ExportModules},
        {{"glimmerdusk", "/Em"}, true, StartMode::ExportShow},
        {{"glimmerdusk", "/ea"}, true, StartMode::ExportAll},
        {{"glimmerdusk", "/sd"}, true, StartMode::DiskModules},
        {{"glimmerdusk", "/SM"}, true, StartMode::DiskMedia},
        {{"glimmerdusk", "/sA"}, true, StartMode::DiskAll},
        {{"glimmerdusk", "/sax"}, true, StartMode::Play},
        {{"glimmerdusk", "sa"}, true, StartMode::Play},
        {{"glimmerdusk", ""}, true, StartMode::Play},
        {{"glimmerdusk", "/sa", "/sa"}, false, StartMode::Play},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(static_cast<int>(c.arguments.size()), c.arguments.data());
        // With the program name alone there is no element 1 to show.
        const char* shown = c.arguments.size() > 1 ? c.arguments[1] : "(none)";
        EXPECT_EQ(line.valid, c.valid) << shown;
        EXPECT_EQ(line.mode, c.mode) << shown;
    }
}
