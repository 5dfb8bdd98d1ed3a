#pragma once
// A ".vesk" scene file: the stream's file header, then the records of the stream's objects.

#include <string>

namespace Vesk {

class Stream;

// False when the stream cannot be written or the file cannot be made.
bool WriteSceneFile(Stream& stream, const std::string& path);

}  // namespace Vesk
