#pragma once
// An importer's chunks as they stand in a document: inside the chunk of the file they belong to.

#include "kit/core/ChunkStatus.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class ChunkWriterC;
class EditableC;

namespace fixtures {

// A document of one file chunk whose contents the body writes.
std::vector<uint8_t> FileDocument(const std::function<void(ChunkWriterC&)>& body);
// The importer's own chunks for a picture: its name, the has-data flag and the stored bytes.
std::vector<uint8_t> PictureDocument(const std::vector<uint8_t>& stored, const char* name = "picture.png");
// What the importer saves, wrapped the same way.
std::vector<uint8_t> SavedDocument(EditableC& importer);
// Loads the importer from such a document; the load's status.
uint32_t LoadDocument(EditableC& importer, const std::vector<uint8_t>& document);
uint32_t LoadDocument(EditableC& importer, const uint8_t* data, size_t size);

} // namespace fixtures
