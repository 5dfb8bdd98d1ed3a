#pragma once

#include <cstddef>
#include <string>

// The embedded resources by type and name, and the files the export modes write and the disk
// modes read.
inline constexpr const char* kModuleType = "DLL";
inline constexpr const char* kDemoType = "DMO";
inline constexpr const char* kMusicType = "MP3";
inline constexpr const char* kBitmapType = "BITMAP";
inline constexpr const char* kDemoFile = "demo.dmo";
inline constexpr const char* kMusicFile = "music.mp3";
// The player's own modules, in export order: the audio module, then the two stock modules.
inline constexpr const char* kModuleFiles[] = {"fmod.so", "blurplugin.so", "plasma.so"};

// The folder the exports go to: that of the path the program was started by, or the program's
// own folder when it was started by a bare name (found through PATH). Ends in '/'.
std::string ExportFolder(const char* program_path);

// Writes all the bytes to the file, replacing it; false when any step fails or the write comes up
// short (the caller reports it; what was written stays for the user to see).
bool WriteWholeFile(const std::string& path, const void* bytes, std::size_t size);

// Export of one resource next to the program. They return only on success; a missing resource or
// a failed write ends the process with "<name> failed to be exported." and code 1.
void ExportModule(const char* program_path, const char* name);
void ExportDemo(const char* program_path, const char* name);
void ExportMusic(const char* program_path, const char* name);
