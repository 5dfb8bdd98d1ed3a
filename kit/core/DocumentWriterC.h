#pragma once

#include "kit/core/ChunkWriterC.h"
#include "kit/core/ClassKeyC.h"

#include <cstdint>

class CompositionC;
class DeviceDriverC;
class FileListC;
class ImportableC;

// Builds whole documents: the signature, then top-level chunks in the order they are written.
// Files are numbered in the order written, folders included; that number is what objects store to
// refer to a file, so write them in the order of the file list they came from.
class DocumentWriterC
{
public:
    // The document is written to path on close().
    uint32_t open(const char* path);
    uint32_t open_memory();
    // 0 when everything was written.
    uint32_t close();

    // An imported file: its importer's class, the name it is stored under, then the importer's data.
    uint32_t write_file(const char* name, ImportableC* importable, int32_t value = -1);
    uint32_t write_folder(const char* name, int32_t value = -1);
    // Every entry of the list, in order.
    uint32_t write_file_list(FileListC* files);
    uint32_t write_composition(CompositionC* composition);
    uint32_t write_music(const char* file_name);
    // A device driver by class; its data comes from driver->save when one is given.
    uint32_t write_device(ClassKeyC id, const char* name, DeviceDriverC* driver = nullptr);

    // For chunks of one's own making.
    ChunkWriterC* get_chunk_writer() { return &m_writer; }
    const uint8_t* get_data() const { return m_writer.get_data(); }
    uint32_t get_size() const { return m_writer.get_size(); }
    const std::vector<uint8_t>& get_bytes() const { return m_writer.get_bytes(); }

private:
    ChunkWriterC m_writer;
};
