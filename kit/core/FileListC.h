#pragma once

#include "kit/core/ImportInterfaceC.h"
#include "kit/core/PluginObjectC.h"

#include <cstdint>
#include <memory>
#include <vector>

class FileHandleC;
class ImportableC;

// The files and folders of a document, in document order. It owns the handles and their
// importables.
class FileListC : public PluginObjectC, public ImportInterfaceC
{
public:
    FileListC();
    ~FileListC() override;

    FileListC(const FileListC&) = delete;
    FileListC& operator=(const FileListC&) = delete;

    PluginObjectC* create() override { return new FileListC(); }

    // A new handle for the importable (owned from now on) inside folder parent (null: the top).
    FileHandleC* add_file(ImportableC* importable, FileHandleC* parent);
    FileHandleC* add_folder(const char* name, FileHandleC* parent);

    int32_t get_count() const { return static_cast<int32_t>(m_handles.size()); }
    // Null outside 0 ... count - 1.
    FileHandleC* get(int32_t i) const;

    FileHandleC* find_file(const char* name, ClassKindC kind, ClassKeyC class_id) override;

private:
    std::vector<std::unique_ptr<FileHandleC>> m_handles;
};
