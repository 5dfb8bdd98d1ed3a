#pragma once
// Binds a CgFX effect to the geometry below the node that carries it (render-state type 12). The
// state names a document file whose importable, from a provider outside the system, hands out
// the effect. It mirrors the effect's parameters in holders of its own, fills 21 well-known
// matrix and eye-position parameters (the semantics) from the render context for every mesh
// drawn, and sends changed values to the effect before the renderer runs the effect's passes.
// With its flag byte clear, without a provider or without a matching file it binds nothing, and
// the renderer draws as without it. Only the effect file's index is saved.

#include "engine/render/CgFXEffect.h"
#include "engine/render/RenderState.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class FileHandleC;

namespace Vesk {

class DudaRenderContext;

// One parameter's description and value. The storage's size follows from the type and the
// dimensions; values pass to and from the effect in no more bytes than it holds.
class CgFXParameterHolder {
public:
    // Null for a type or dimensions that fit no storage.
    static std::unique_ptr<CgFXParameterHolder> Make(const CgFXParameterDesc& desc);

    void* GetData() { return m_storage.data(); }
    const CgFXParameterDesc& GetDesc() const { return m_desc; }
    // The bytes a transfer with the effect moves: the description's size within the storage.
    std::int32_t GetTransferSize() const;
    std::size_t GetStorageSize() const { return m_storage.size(); }
    // Four-byte elements held; 0 for one-byte and buffer storage.
    std::size_t GetFloatCount() const { return m_elementSize == 4 ? m_storage.size() / 4 : 0; }

    // Marked when a semantic is refreshed; a value written in place (by a controller) shows as
    // differing from what was last sent.
    bool changed = false;
    bool DiffersFromSent() const { return m_storage != m_sent; }
    void NoteSent() { m_sent = m_storage; }

private:
    CgFXParameterHolder(const CgFXParameterDesc& desc, std::size_t elementSize, std::size_t bytes)
        : m_desc(desc), m_elementSize(elementSize), m_storage(bytes)
    {
    }

    CgFXParameterDesc m_desc;
    std::size_t m_elementSize;
    std::vector<std::uint8_t> m_storage;
    std::vector<std::uint8_t> m_sent;
};

class CgFXState final : public RenderState {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    static constexpr std::int32_t SEMANTIC_QUANTITY = 21;
    // "World" ... "WorldViewProjectionIT", then "EyePos".
    static const char* const SEMANTIC_NAMES[SEMANTIC_QUANTITY];
    enum Semantic : std::int32_t { WORLD = 0, VIEW = 4, PROJECTION = 8, WORLD_VIEW = 12, WORLD_VIEW_PROJECTION = 16, EYE_POS = 20 };

    CgFXState();

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetStateType() const override { return CGFX; }
    // The id is a parameter handle: its holder's storage, or nothing.
    ParamSlot FindParam(std::int32_t id) const override;
    // With the flag set: the effect file's id, or -1 without one.
    std::int32_t SaveDudaState(ChunkWriterC& writer) override;
    // With the flag set: the file's index, patched in once the document's files are loaded.
    std::int32_t LoadDudaState(ChunkReaderC& reader) override;
    // FindEffectFile.
    std::int32_t InitDudaState(DudaRenderContext* host) override;
    void ExposeFileParams(DudaRenderContext* host) override;

    // The effect of the file's importable, with the flag set; null otherwise. An effect the
    // holders were not made from is bound first: a document's file is patched in only after its
    // load tried to bind.
    CgFXEffect* GetEffect();
    // Holders and semantic bindings made again from the effect; nothing changes without one.
    std::int32_t BindParameters();
    // Every holder marked changed, or whose value differs from what the effect last got, is sent.
    void ApplyParameters();
    // Every holder deleted; the array keeps its length.
    void ClearParameters();
    void SetParameter(std::unique_ptr<CgFXParameterHolder> holder, std::int32_t handle);
    // The bound semantics' values from the context, into holders big enough for them, marked.
    void UpdateSemantics(const DudaRenderContext& context);
    // Looks the effect file up by the state's name (up to its second '.'), then binds. 1 for a
    // state without a name, else 0.
    std::int32_t FindEffectFile(DudaRenderContext* host);

    FileHandleC* GetEffectFile() const { return m_effectFile; }
    void SetEffectFile(FileHandleC* file) { m_effectFile = file; }
    std::int32_t GetHolderQuantity() const { return static_cast<std::int32_t>(m_holders.size()); }
    CgFXParameterHolder* GetHolder(std::int32_t handle) const;
    std::int32_t GetBinding(std::int32_t semantic) const { return m_bindings[static_cast<std::size_t>(semantic)]; }

protected:
    ~CgFXState() override;

private:
    CgFXEffect* FindEffect() const;

    std::vector<std::unique_ptr<CgFXParameterHolder>> m_holders;
    std::array<std::int32_t, SEMANTIC_QUANTITY> m_bindings;
    FileHandleC* m_effectFile = nullptr;
    CgFXEffect* m_boundEffect = nullptr;  // the effect the holders were made from
};

}  // namespace Vesk
