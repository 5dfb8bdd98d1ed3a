#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The program's folder for state kept across runs: "$XDG_STATE_HOME/glimmerdusk", or
// "~/.local/state/glimmerdusk" when that is unset or not absolute. Empty when no home is known.
std::string StateFolder();

// Appends `size` bytes to the file `name` in the state folder, creating the folders (0700) and the
// file (0600) as needed. A symbolic link in the file's place is refused. False when nothing could be
// written in full.
bool AppendToStateFile(const char* name, const char* text, std::size_t size);

} // namespace platform
