#pragma once

#include "kit/core/PluginObjectC.h"

#include <cstdint>

class ChunkReaderC;
class ChunkWriterC;
class UndoC;

// An object the document saves and loads and the editor can clone for undo. A clone made by
// create_from shares its source's sub-objects and must not release them: destructors ask
// get_original() to tell.
class EditableC : public PluginObjectC
{
public:
    EditableC() = default;
    explicit EditableC(EditableC* original) : m_original(original) {}

    virtual EditableC* create_from(EditableC* source) = 0;
    // Copies the other object's values.
    virtual void copy(EditableC*) {}
    // Takes the other object's pointers.
    virtual void restore(EditableC*) {}
    // Status codes of ChunkStatus.h; a load returns 0 or 1 on success.
    virtual uint32_t save(ChunkWriterC*) { return 0; }
    virtual uint32_t load(ChunkReaderC*) { return 0; }

    EditableC* get_original() const { return m_original; }

    // Undo is the editor's: the player never sets an undo object.
    UndoC* get_undo() const { return m_undo; }
    // Makes undo current and returns the previous one, for set_undo afterwards.
    UndoC* begin_editing(UndoC* undo)
    {
        UndoC* previous = m_undo;
        m_undo = undo;
        return previous;
    }
    void set_undo(UndoC* undo) { m_undo = undo; }

private:
    EditableC* m_original = nullptr;
    UndoC* m_undo = nullptr;
};
