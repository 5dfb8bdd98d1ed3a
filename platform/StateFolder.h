#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace platform {

// The program's folder for state kept across runs: "$XDG_STATE_HOME/glimmerdusk", or
// "~/.local/state/glimmerdusk" when that is unset or not absolute. Empty when no home is known.
std::string StateFolder();

// A file in the state folder, kept open for appending. The first append makes the missing folders
// (0700) and opens the file (made 0600, a symbolic link in its place refused); later appends only
// write, until the state folder names another place. A folder where the file could not be opened
// is not tried again.
class StateFile {
public:
    explicit StateFile(std::string name) : name_(std::move(name)) {}
    ~StateFile() { Close(); }
    StateFile(const StateFile&) = delete;
    StateFile& operator=(const StateFile&) = delete;

    // False when the bytes could not be written in full.
    bool Append(const char* text, std::size_t size);

private:
    void Close();

    std::string name_;
    std::string folder_; // where the file was opened, or failed to open; empty is no folder at all
    int fd_ = -1;
};

} // namespace platform
