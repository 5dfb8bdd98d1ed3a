/*
 * Turns a document, from a file or from memory, into the composition, file list and device set the
 * show runs on. Both load functions drop the old document, create empty containers and pass an
 * opened reader to FinishLoad, which reports failures in a message box. ReadDocument walks the
 * chunks in order, creating plug-in objects through the reader's class registry. References to
 * files are collected by the reader meanwhile and resolved by index once the last chunk is read.
 */
#include "startup/player/DemoPlayer.h"

#include "kit/core/ChunkReaderC.h"
#include "kit/core/CompositionC.h"
#include "kit/core/DeviceDriverC.h"
#include "kit/core/DeviceSetC.h"
#include "kit/core/DocumentFormat.h"
#include "kit/core/FileHandleC.h"
#include "kit/core/FileListC.h"
#include "kit/core/ImportableC.h"
#include "platform/MessageBox.h"
#include "startup/player/MemoryDocumentReader.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr char LOAD_ERROR[] = "Load Error";

// The loader's text buffers.
constexpr uint32_t TEXT_CAPACITY = 2048;

struct ClassRef
{
    ClassKeyC id;
    char name[TEXT_CAPACITY];
};

// The single reads are not checked; the reader's error state after all three decides. On an error
// the contents of ref must not be used.
uint32_t read_class_ref(ChunkReaderC* reader, ClassRef& ref)
{
    uint32_t a = 0, b = 0;
    reader->read_u32(a);
    reader->read_u32(b);
    reader->read_str(ref.name, sizeof ref.name);
    ref.id = ClassKeyC(a, b);
    return reader->get_error();
}

// Creates the class as T, or null when it is unknown or of another kind.
template <class T>
T* create_as(PluginRegistryC* factory, ClassKeyC id)
{
    // An object of the wrong kind is released here, so a null result leaves the caller nothing to
    // clean up.
    PluginObjectC* object = factory ? factory->create_instance(id) : nullptr;
    T* typed = dynamic_cast<T*>(object);
    if (typed == nullptr && object != nullptr) {
        object->release();
    }
    return typed;
}

void add_missing_class_error(ChunkReaderC* reader, const char* prefix, const ClassRef& ref)
{
    // The formatted text is 25 characters, as in " (0x00000001, 0x0000000a)", and fits with its
    // terminator.
    char id[32];
    std::snprintf(id, sizeof id, " (0x%08x, 0x%08x)", ref.id.get_a(), ref.id.get_b());
    std::string text = std::string(prefix) + ref.name + id + " cannot be created. Propably missing DLL.";
    reader->add_error(text.c_str());
}

} // namespace

// The device set is not replaced, so drivers from an earlier load stay in it. The reader lives
// only for this call, which is why file references are patched before ReadDocument returns.
int32_t DemoPlayer::LoadDocument(const char* path)
{
    ReleaseDocument();
    m_composition = new CompositionC();
    m_file_list = new FileListC();
    ChunkReaderC reader(&m_registry);
    return FinishLoad(&reader, reader.open(path, DOCUMENT_SIGNATURE, DOCUMENT_SIGNATURE_LENGTH));
}

int32_t DemoPlayer::LoadDocumentFromMemory(const void* bytes, int32_t size)
{
    ReleaseDocument();
    // An empty block returns without a message box, unlike the failures that reach FinishLoad. The
    // previous document is already gone by then.
    if (bytes == nullptr || size <= 0) {
        return IO_NOT_OPEN;
    }
    m_composition = new CompositionC();
    m_file_list = new FileListC();
    MemoryDocumentReader reader(&m_registry);
    return FinishLoad(&reader, reader.OpenMemory(bytes, size, DOCUMENT_SIGNATURE, DOCUMENT_SIGNATURE_LENGTH));
}

// Callers get 0 or the failing code, and the user has seen a box for each failure handled here.
// After a failed read the partly filled composition and file list stay in the player until the
// next load, EndShow or the destructor releases them.
int32_t DemoPlayer::FinishLoad(ChunkReaderC* reader, uint32_t open_result)
{
    if (open_result != IO_OK) {
        platform::ShowMessageBox(LOAD_ERROR,
                                 open_result == IO_WRONG_SIGNATURE ? "File is in wrong format." : "Cannot open file for input.",
                                 platform::MessageBoxIcon::Error);
        return static_cast<int32_t>(open_result);
    }
    int32_t result = ReadDocument(reader);
    if (result == IO_OK || result == IO_END) {
        return 0;
    }
    std::string text = "Loading file failed.\n\n";
    if (reader->get_error_count() > 0) {
        text += "Following error occured:\n";
        for (int32_t i = 0; i < reader->get_error_count(); ++i) {
            text += reader->get_error_message(i);
            text += "\n";
        }
    }
    platform::ShowMessageBox(LOAD_ERROR, text.c_str(), platform::MessageBoxIcon::Error);
    return result;
}

int32_t DemoPlayer::ReadDocument(ChunkReaderC* reader)
{
    PluginRegistryC* factory = reader->get_factory();
    // A read before Init, or without LoadDocument, still has somewhere to put what it finds.
    if (m_device_set == nullptr) {
        m_device_set = new DeviceSetC();
    }
    if (m_composition == nullptr) {
        m_composition = new CompositionC();
    }
    if (m_file_list == nullptr) {
        m_file_list = new FileListC();
    }
    if (m_progress != nullptr) {
        m_progress(0.0f);
    }
    // One entry for each file chunk read, folders included, in document order. A patch index
    // counts into this list, so index 2 means the third file chunk.
    std::vector<FileHandleC*> handles;
    uint32_t result;
    // The loop stops at the first result other than IO_OK; only IO_END is a normal end, and other
    // codes are returned after the loop.
    while ((result = reader->open_chunk()) == IO_OK) {
        uint32_t id = reader->get_chunk_id();
        uint32_t version = reader->get_chunk_version();
        uint32_t chunk_result = IO_OK;
        if (version > DOCUMENT_VERSION_NEWEST) {
            // a newer kind of chunk: skipped whole, and it takes no place among the files
        } else if (id == DOCUMENT_CHUNK_FILE) {
            FileHandleC* handle = nullptr;
            chunk_result = ReadFileChunk(reader, factory, version, handle);
            // Pushed even when null, as when a folder's name ends early with IO_END, so that later
            // files keep their index.
            handles.push_back(handle);
        } else if (id == DOCUMENT_CHUNK_COMPOSITION) {
            chunk_result = m_composition->load(reader, 0);
        } else if (id == DOCUMENT_CHUNK_MUSIC) {
            char name[TEXT_CAPACITY];
            chunk_result = reader->read_str(name, sizeof name);
            // The name is taken over only after a complete read; otherwise the previous one stays.
            if (chunk_result == IO_OK) {
                m_music_file_name = name;
            }
        } else if (id == DOCUMENT_CHUNK_DEVICE) {
            ClassRef ref;
            chunk_result = read_class_ref(reader, ref);
            if (chunk_result == IO_OK) {
                if (auto* driver = create_as<DeviceDriverC>(factory, ref.id)) {
                    chunk_result = driver->load(reader);
                    // The set receives the driver even when its load failed, so the object is not
                    // lost; the failure still ends the reading below.
                    m_device_set->add(driver);
                } else {
                    add_missing_class_error(reader, "- Device driver: Device driver ", ref);
                    chunk_result = IO_ERROR;
                }
            }
        }
        // Reached from each branch, also for chunk ids not handled above, so the next open_chunk
        // starts at a chunk boundary.
        reader->close_chunk();
        if (m_progress != nullptr) {
            uint32_t size = reader->get_file_size();
            // Position over size: 512 of 2048 bytes reports 0.25. A size of 0 reports 0 instead of
            // dividing by it.
            m_progress(size != 0 ? static_cast<float>(double(reader->tell()) / double(size)) : 0.0f);
        }
        // A chunk that ran out of data early (IO_END) is tolerated and reading goes on with the
        // next one.
        if (chunk_result != IO_OK && chunk_result != IO_END) {
            return static_cast<int32_t>(chunk_result);
        }
    }
    if (result != IO_END) {
        return static_cast<int32_t>(result);
    }

    // Done after the last chunk because a reference may be read before the file it names.
    for (int32_t i = 0; i < reader->get_patch_count(); ++i) {
        int32_t index = reader->get_patch_index(i);
        FileHandleC** slot = reader->get_patch_slot(i);
        // With three handles, indexes 0 to 2 are usable; -1 or 3 gives null. The slot is then left
        // as it was and an error is noted, but the load's result does not change.
        FileHandleC* handle = index >= 0 && size_t(index) < handles.size() ? handles[size_t(index)] : nullptr;
        if (handle != nullptr && slot != nullptr) {
            *slot = handle;
        } else {
            reader->add_error("Load Doc: FileHandle patching failed.");
        }
    }

    // A graphics device left in the set by an earlier load also satisfies this test.
    if (m_device_set->find_by_kind(CLASS_KIND_GRAPHICS_DEVICE) != nullptr) {
        return 0;
    }
    auto* device = create_as<DeviceDriverC>(factory, OPENGL_DEVICE_CLASS_ID);
    platform::ShowMessageBox(LOAD_ERROR, "No default device driver.", platform::MessageBoxIcon::Error);
    if (device != nullptr) {
        m_device_set->add(device);
    } else {
        reader->add_error("Load Doc: Could not initialise graphics device.");
    }
    return IO_NOT_OPEN;
}

// Reads one file or folder entry into the file list. The handle stays null on the paths that
// return before an entry is added, so the caller must set it to null first.
uint32_t DemoPlayer::ReadFileChunk(ChunkReaderC* reader, PluginRegistryC* factory, uint32_t version,
                                   FileHandleC*& handle)
{
    int32_t flags = 0;
    // Chunks older than DOCUMENT_VERSION_FILE_WITH_FLAGS store neither field and keep these
    // defaults: no folder, value -1.
    int32_t value = -1;
    if (version >= DOCUMENT_VERSION_FILE_WITH_FLAGS) {
        reader->read_i32(flags);
        reader->read_i32(value);
        if (reader->get_error() != IO_OK) {
            return reader->get_error();
        }
        // A folder has a name but no class or importable, so it is finished here.
        if (flags & DOCUMENT_FILE_FLAG_FOLDER) {
            char name[TEXT_CAPACITY];
            uint32_t result = reader->read_str(name, sizeof name);
            if (result == IO_OK) {
                handle = m_file_list->add_folder(name, nullptr);
                handle->set_value(value);
            }
            return result;
        }
    }
    ClassRef ref;
    uint32_t result = read_class_ref(reader, ref);
    if (result != IO_OK) {
        return result;
    }
    auto* importable = create_as<ImportableC>(factory, ref.id);
    if (importable == nullptr) {
        add_missing_class_error(reader, "- Load File: Importable ", ref);
        return IO_ERROR;
    }
    result = importable->load(reader);
    // The importable joins the file list even if its load failed, so it is released with the
    // document; the load's result is returned afterwards.
    handle = m_file_list->add_file(importable, nullptr);
    handle->set_name(ref.name);
    handle->set_value(value);
    return result;
}
