#pragma once
// A parameter naming one of the document's files, or several over time through hold keys.
// Saved as file-list indices; a load leaves file patches that the document fills in afterwards.

#include "kit/core/ClassKeyC.h"
#include "kit/core/ParamC.h"

#include <memory>
#include <vector>

class FileHandleC;

class FileParamC : public ParamC {
public:
    // accepted_kind 0 takes any kind, the null key any class.
    static FileParamC* create_new(ParamGroupC* parent, const char* name, int id, int style, bool animatable,
                                  ClassKindC accepted_kind, ClassKeyC accepted_class);

    int get_type() const override { return TYPE_FILE; }
    PluginObjectC* create() override;
    EditableC* create_from(EditableC* source) override { return clone_of<FileParamC>(source); }

    // The file in force at the tick (null when none) and the tick less the time it took effect.
    // Keys are read only while the animated flag is set.
    void get_file(int tick, FileHandleC*& handle, int& file_time) const;
    // With the animated flag set, sets the key at the tick (made when absent); otherwise the
    // constant file.
    void set_file(int tick, FileHandleC* handle);

    ClassKindC get_accepted_kind() const { return accepted_kind_; }
    ClassKeyC get_accepted_class() const { return accepted_class_; }

    int get_file_key_count() const { return static_cast<int>(keys_.size()); }
    int get_file_key_time(int index) const;             // 0 out of range
    FileHandleC* get_file_key_file(int index) const;    // null out of range

private:
    friend class ParamC;
    FileParamC(ParamGroupC* parent, const char* name, int id, int style, bool animatable)
        : ParamC(parent, name, id, style, animatable) {}
    explicit FileParamC(FileParamC* original) : ParamC(original) {}

    uint32_t write_value(ChunkWriterC* w) const override;
    bool read_value(kit_detail::ChunkBody& body, ChunkReaderC* reader) override;
    uint32_t write_extra(ChunkWriterC* w) const override;
    uint32_t read_extra(ChunkReaderC* reader, uint32_t id, uint32_t version) override;
    void copy_value(const ParamC& other) override;

    // Heap cells, so that a pending file patch keeps pointing at the right key whatever happens
    // to the list.
    struct Key {
        int time;
        FileHandleC* file;
    };
    FileHandleC* file_ = nullptr;
    std::vector<std::unique_ptr<Key>> keys_;
    // Keys replaced by a second load of the same data: patches recorded for them may still be
    // pending, so they live as long as the parameter.
    std::vector<std::unique_ptr<Key>> retired_;
    ClassKindC accepted_kind_ = CLASS_KIND_ANY;
    ClassKeyC accepted_class_;
};
