#pragma once

#include <vector>

namespace platform {

// Reads a whole plain file in one read of the size it reports; false when it is none or cannot
// be opened, sized, held or read in full.
bool ReadWholeFile(const char* path, std::vector<unsigned char>& bytes);

} // namespace platform
