#pragma once

// How the program was asked to start, from its single argument.
enum class StartMode {
    Play,          // modules, music and document from the program's resources
    ExportModules, // "/ed"
    ExportShow,    // "/em": document and music
    ExportAll,     // "/ea"
    DiskModules,   // "/sd": the audio module and the stock modules from files
    DiskMedia,     // "/sm": music and document from files
    DiskAll,       // "/sa"
};

struct CommandLine {
    bool valid = true; // false for more than one argument
    StartMode mode = StartMode::Play;
};

// Matches the one argument without regard to case; any other argument plays.
CommandLine ParseCommandLine(int argc, const char* const* argv);

inline bool ModulesFromDisk(StartMode mode)
{
    return mode == StartMode::DiskModules || mode == StartMode::DiskAll;
}

inline bool MediaFromDisk(StartMode mode)
{
    return mode == StartMode::DiskMedia || mode == StartMode::DiskAll;
}
