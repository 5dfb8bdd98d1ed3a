/*
 * Turns the argument list into a start mode by looking its single argument up in a small table.
 */
#include "startup/CommandLine.h"

#include <strings.h>

CommandLine ParseCommandLine(int argc, const char* const* argv)
{
    static const struct {
        const char* argument;
        StartMode mode;
    } modes[] = {
        {"/ed", StartMode::ExportModules}, {"/em", StartMode::ExportShow}, {"/ea", StartMode::ExportAll},
        {"/sd", StartMode::DiskModules},   {"/sm", StartMode::DiskMedia},  {"/sa", StartMode::DiskAll},
    };
    CommandLine line;
    // argc counts the program's name too, so 2 means one argument; with none, the default Play
    // stays.
    if (argc > 2) {
        line.valid = false;
        return line;
    }
    if (argc == 2 && argv[1])
        for (const auto& m : modes)
            if (strcasecmp(argv[1], m.argument) == 0) {
                line.mode = m.mode;
                break;
            }
    return line;
}
