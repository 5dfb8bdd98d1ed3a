#pragma once

#include <string>

// Asks what to do about a picture file that cannot be opened: "Browse" runs the open-file
// dialog with the format's filter, starting from the path. True with the chosen path; false when
// the viewer cancels either dialog or no dialog can be shown.
bool AskForMissingFile(const std::string& path, const char* filter_name, const char* filter_pattern,
                       std::string& chosen);
