#pragma once

#include <cstdint>
#include <string>

class ImportableC;

// One entry of a document's file list: an imported file (with its importable) or a folder.
// The file list owns handles and importables alike.
class FileHandleC
{
public:
    FileHandleC(ImportableC* importable, const char* folder_name, FileHandleC* parent, int32_t id);

    // Null for a folder.
    ImportableC* get_importable() const { return m_importable; }
    bool is_folder() const { return m_importable == nullptr; }

    // A folder's name, or the name the file was stored under.
    const char* get_name() const { return m_name.c_str(); }
    void set_name(const char* name) { m_name = name ? name : ""; }

    // A number the document keeps with the entry; -1 unless set.
    int32_t get_value() const { return m_value; }
    void set_value(int32_t value) { m_value = value; }

    // The entry's position in its file list, folders counted: what documents store to refer to it.
    int32_t get_id() const { return m_id; }
    // The folder holding the entry; null at the top.
    FileHandleC* get_parent() const { return m_parent; }

private:
    ImportableC* m_importable;
    std::string m_name;
    FileHandleC* m_parent;
    int32_t m_id;
    int32_t m_value = -1;
};
