/*
 * Keeps a document's files and folders in one vector, where an entry's id is the index it was
 * appended at. Entries are only ever appended, so ids stay equal to positions and get() finds an
 * entry again by its id.
 */
#include "kit/core/FileListC.h"

#include "kit/core/FileHandleC.h"
#include "kit/core/ImportableC.h"

#include <cstring>

FileHandleC::FileHandleC(ImportableC* importable, const char* folder_name, FileHandleC* parent, int32_t id)
    : m_importable(importable), m_name(folder_name ? folder_name : ""), m_parent(parent), m_id(id)
{
}

FileListC::FileListC() = default;

FileListC::~FileListC()
{
    // A handle holds its importable as a plain pointer, so the reference is given up here; the
    // handles themselves go with the vector afterwards.
    for (auto& handle : m_handles) {
        if (ImportableC* importable = handle->get_importable()) {
            importable->release();
        }
    }
}

FileHandleC* FileListC::add_file(ImportableC* importable, FileHandleC* parent)
{
    // get_count() is taken before the vector grows, so the first entry gets id 0.
    m_handles.push_back(std::make_unique<FileHandleC>(importable, nullptr, parent, get_count()));
    return m_handles.back().get();
}

FileHandleC* FileListC::add_folder(const char* name, FileHandleC* parent)
{
    m_handles.push_back(std::make_unique<FileHandleC>(nullptr, name, parent, get_count()));
    return m_handles.back().get();
}

FileHandleC* FileListC::get(int32_t i) const
{
    return i >= 0 && i < get_count() ? m_handles[size_t(i)].get() : nullptr;
}

FileHandleC* FileListC::find_file(const char* name, ClassKindC kind, ClassKeyC class_id)
{
    if (name == nullptr) {
        return nullptr;
    }
    for (auto& handle : m_handles) {
        ImportableC* importable = handle->get_importable();
        // Folders are passed over even when their name matches.
        if (importable == nullptr || std::strcmp(handle->get_name(), name) != 0) {
            continue;
        }
        if ((kind == CLASS_KIND_ANY || importable->get_class_kind() == kind) &&
            (class_id.is_null() || importable->get_class_id() == class_id)) {
            return handle.get();
        }
    }
    return nullptr;
}
