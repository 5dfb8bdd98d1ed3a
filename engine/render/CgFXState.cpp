/*
 * Connects a render state to the effect object handed out by an effect file. BindParameters asks
 * the effect for its parameters, keeps a storage holder for each usable one at the index of its
 * handle, and notes which handles carry a known semantic. UpdateSemantics fills those holders from
 * the render context, and ApplyParameters sends the changed ones to the effect. While the state is
 * disabled or no provider is found, FindEffect gives null and nothing is bound or sent.
 */
#include "engine/render/CgFXState.h"

#include "engine/core/DudaRenderContext.h"
#include "engine/core/LabelDump.h"
#include "foundation/Matrix4.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkStatus.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/FileHandleC.h"
#include "platform/DebugOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Vesk {

constinit const TypeRecord CgFXState::TYPE("CgFXState", &RenderState::TYPE);

// The order is fixed: UpdateSemantics reaches the first twelve as 4 * kind + form, so ViewI is 4 *
// 1 + 2 = 6, and BindParameters stores handles by position in this table.
const char* const CgFXState::SEMANTIC_NAMES[SEMANTIC_QUANTITY] = {
    "World",      "WorldT",      "WorldI",      "WorldIT",      "View",
    "ViewT",      "ViewI",       "ViewIT",      "Projection",   "ProjectionT",
    "ProjectionI", "ProjectionIT", "WorldView", "WorldViewT",   "WorldViewI",
    "WorldViewIT", "WorldViewProjection", "WorldViewProjectionT", "WorldViewProjectionI",
    "WorldViewProjectionIT", "EyePos",
};

// ---------------------------------------------------------------- holders

std::unique_ptr<CgFXParameterHolder> CgFXParameterHolder::Make(const CgFXParameterDesc& desc)
{
    const std::int32_t* d = desc.dimensions;
    const bool vector = d[0] >= 1 && d[0] <= 4 && d[1] == 0 && d[2] == 0 && d[3] == 0;
    // A single value may come as {1,1,0,0} or {1,1,1,1}; {1,0,0,0} already counts as a vector of
    // one.
    const bool single = d[0] == 1 && d[1] == 1 && ((d[2] == 0 && d[3] == 0) || (d[2] == 1 && d[3] == 1));
    const bool square = d[0] >= 2 && d[0] <= 4 && d[1] == d[0] && d[2] == 0 && d[3] == 0;
    std::size_t elementSize = 4, bytes = 0;
    switch (desc.type) {
    case 1:  // one-byte elements, in storage of whole words
        elementSize = 1;
        if (vector || single || (square && d[0] == 2)) bytes = 4;
        else if (square) bytes = 4 * static_cast<std::size_t>(d[0]);  // 3 x 3: 12, 4 x 4: 16
        break;
    case 5:
        elementSize = 1;
        bytes = static_cast<std::size_t>(std::max(desc.size, 0));
        // Returned from here even with no bytes, so an empty buffer does not end up as the null
        // that stands for an unknown shape.
        return std::unique_ptr<CgFXParameterHolder>(new CgFXParameterHolder(desc, elementSize, bytes));
    default:
        // Four bytes an element: a vector of 3 takes 12, a 4 x 4 matrix 64.
        if (vector) bytes = 4 * static_cast<std::size_t>(d[0]);
        else if (single) bytes = 4;
        else if (square) bytes = 4 * static_cast<std::size_t>(d[0] * d[0]);
        break;
    }
    if (bytes == 0) return nullptr;
    return std::unique_ptr<CgFXParameterHolder>(new CgFXParameterHolder(desc, elementSize, bytes));
}

std::int32_t CgFXParameterHolder::GetTransferSize() const
{
    // The smaller of declared size and storage, a negative size counting as 0, so a transfer stays
    // inside the storage. A 3 x 3 of one-byte elements declared as 9 bytes moves 9 of its 12.
    return static_cast<std::int32_t>(std::min(static_cast<std::size_t>(std::max(m_desc.size, 0)), m_storage.size()));
}

// ---------------------------------------------------------------- the state

CgFXState::CgFXState() { m_bindings.fill(-1); }

CgFXState::~CgFXState() = default;

std::unique_ptr<StringTree> CgFXState::DumpFields(bool expand) { return DumpLabelOver<CgFXState, RenderState>(*this, expand); }

std::int32_t CgFXState::GetMemoryUsed() const { return MemoryAs<CgFXState>(); }

CgFXParameterHolder* CgFXState::GetHolder(std::int32_t handle) const
{
    // An unbound semantic has handle -1 and gets null here, which UpdateSemantics relies on.
    return handle >= 0 && handle < GetHolderQuantity() ? m_holders[static_cast<std::size_t>(handle)].get() : nullptr;
}

ParamSlot CgFXState::FindParam(std::int32_t id) const
{
    CgFXParameterHolder* holder = GetHolder(id);
    if (!holder) return {};
    // The slot points at the holder's data, so it must not be kept across a rebind or
    // ClearParameters.
    return {holder->GetData(), static_cast<std::uint32_t>(holder->GetStorageSize())};
}

CgFXEffect* CgFXState::FindEffect() const
{
    if (!GetFlag() || !m_effectFile) return nullptr;
    ImportableC* importable = m_effectFile->get_importable();
    // The kind is compared first and the cast must still succeed; failing either gives null.
    if (!importable || importable->get_class_kind() != CLASS_KIND_CGFX_PROVIDER) return nullptr;
    auto* provider = dynamic_cast<CgFXImportable*>(importable);
    return provider ? provider->GetEffect() : nullptr;
}

CgFXEffect* CgFXState::GetEffect()
{
    CgFXEffect* effect = FindEffect();
    // Handles belong to one effect object, so a different one needs its holders rebuilt before
    // use. BindParameters calls FindEffect and not this method, which would recurse.
    if (effect && effect != m_boundEffect) BindParameters();
    return effect;
}

namespace {

void Report(const char* format, const CgFXParameterDesc& desc)
{
    char text[1024];
    // Null texts are replaced because %s needs a string; a long message is cut to the buffer.
    std::snprintf(text, sizeof text, format, desc.name ? desc.name : "Unknown", desc.semantic ? desc.semantic : "Unknown");
    platform::DebugOutput(text);
}

}  // namespace

std::int32_t CgFXState::BindParameters()
{
    CgFXEffect* effect = FindEffect();
    std::int32_t count = 0;
    // Leaves the earlier holders, bindings and m_boundEffect as they were, so GetEffect tries
    // again when it next finds an unbound effect. The result is 1 on this path too.
    if (!effect || effect->GetParameterCount(&count) < 0) return 1;
    m_boundEffect = effect;
    m_bindings.fill(-1);

    // Descriptions are gathered first so the table can be sized by the highest handle, not by the
    // count: handles 2 and 5 give six slots, four of them null. With no parameters, -1 + 1 gives
    // an empty table.
    std::vector<CgFXParameterDesc> descs;
    std::int32_t highest = -1;
    for (std::int32_t i = 0; i < count; ++i) {
        CgFXParameterDesc desc;
        if (effect->GetParameterDesc(i, &desc) < 0) continue;
        descs.push_back(desc);
        highest = std::max(highest, desc.handle);
    }
    m_holders.clear();
    m_holders.resize(static_cast<std::size_t>(highest + 1));

    for (const CgFXParameterDesc& desc : descs) {
        if (desc.type < 1 || desc.type > 8) {
            Report("Unknown CgFX parameter %s:%s !\n", desc);
            continue;
        }
        std::unique_ptr<CgFXParameterHolder> holder = CgFXParameterHolder::Make(desc);
        if (!holder) {
            Report("Unknown dimension of CgFX parameter %s:%s !\n", desc);
            continue;
        }
        // The storage starts from the effect's own value, and noting it as sent keeps that value
        // from counting as a difference later. Both steps come before the holder is moved away.
        effect->GetValue(desc.handle, holder->GetData(), holder->GetTransferSize());
        holder->NoteSent();
        SetParameter(std::move(holder), desc.handle);
        if (!desc.semantic || desc.handle < 0) continue;
        // Names must match exactly, case included. If two parameters carry the same semantic, the
        // later one keeps the binding.
        for (std::int32_t s = 0; s < SEMANTIC_QUANTITY; ++s)
            if (std::strcmp(desc.semantic, SEMANTIC_NAMES[s]) == 0) m_bindings[static_cast<std::size_t>(s)] = desc.handle;
    }
    return 1;
}

void CgFXState::SetParameter(std::unique_ptr<CgFXParameterHolder> holder, std::int32_t handle)
{
    if (handle < 0) return;
    if (handle >= GetHolderQuantity()) m_holders.resize(static_cast<std::size_t>(handle) + 1);
    m_holders[static_cast<std::size_t>(handle)] = std::move(holder);
}

void CgFXState::ClearParameters()
{
    // The slots themselves stay, so handles remain in range and simply find no holder.
    for (auto& holder : m_holders) holder.reset();
}

void CgFXState::ApplyParameters()
{
    // GetEffect may rebuild m_holders, so it has to run before the loop starts over them.
    CgFXEffect* effect = GetEffect();
    if (!effect) return;
    for (auto& holder : m_holders) {
        // The comparison catches values written straight into the storage through FindParam, which
        // sets no flag.
        if (!holder || (!holder->changed && !holder->DiffersFromSent())) continue;
        holder->changed = false;
        effect->SetValue(holder->GetDesc().handle, holder->GetData(), holder->GetTransferSize());
        holder->NoteSent();
    }
}

namespace {

Matrix4 Read(const float* rows)
{
    Matrix4 m;
    std::memcpy(&m.m[0][0], rows, sizeof m.m);
    return m;
}

// A matrix, its transpose, its inverse and the inverse's transpose.
std::array<Matrix4, 4> Forms(const Matrix4& m)
{
    Matrix4 inverse;
    MatrixInverse4(m, inverse);
    return {m, m.Transpose(), inverse, inverse.Transpose()};
}

}  // namespace

void CgFXState::UpdateSemantics(const DudaRenderContext& context)
{
    const auto put = [&](std::int32_t semantic, const float* values, std::size_t floats) {
        CgFXParameterHolder* holder = GetHolder(m_bindings[static_cast<std::size_t>(semantic)]);
        // A matrix needs a holder of exactly 16 floats, while the eye position accepts 4 or more
        // and fills the first 4. An unbound semantic ends here as well.
        if (!holder || holder->GetFloatCount() < floats || (floats == 16 && holder->GetFloatCount() != 16)) return;
        std::memcpy(holder->GetData(), values, 4 * floats);
        holder->changed = true;
    };
    // Tells whether one of the four forms starting at the given semantic is bound, so that unused
    // products are not inverted.
    const auto bound = [&](std::int32_t first) {
        for (std::int32_t s = first; s < first + 4; ++s)
            if (m_bindings[static_cast<std::size_t>(s)] != -1) return true;
        return false;
    };
    using Context = DudaRenderContext;
    const Context::MatrixKind kinds[3] = {Context::WORLD, Context::VIEW, Context::PROJECTION};
    const Context::MatrixForm forms[4] = {Context::PLAIN, Context::TRANSPOSED, Context::INVERSE,
                                          Context::INVERSE_TRANSPOSED};
    for (std::int32_t k = 0; k < 3; ++k)
        for (std::int32_t f = 0; f < 4; ++f) put(4 * k + f, context.GetMatrix(kinds[k], forms[f]), 16);

    const Matrix4 world = Read(context.GetMatrix(Context::WORLD, Context::PLAIN));
    const Matrix4 view = Read(context.GetMatrix(Context::VIEW, Context::PLAIN));
    const Matrix4 projection = Read(context.GetMatrix(Context::PROJECTION, Context::PLAIN));
    const bool worldView = bound(WORLD_VIEW), worldViewProjection = bound(WORLD_VIEW_PROJECTION);
    if (worldView || worldViewProjection) {
        // World applies first and view second; the projection goes in front of this product below.
        const Matrix4 wv = view * world;
        if (worldView) {
            const auto m = Forms(wv);
            for (std::int32_t f = 0; f < 4; ++f) put(WORLD_VIEW + f, m[static_cast<std::size_t>(f)].Data(), 16);
        }
        if (worldViewProjection) {
            const auto m = Forms(projection * wv);
            for (std::int32_t f = 0; f < 4; ++f) put(WORLD_VIEW_PROJECTION + f, m[static_cast<std::size_t>(f)].Data(), 16);
        }
    }
    // The fourth component is 1, making the eye a point in homogeneous coordinates.
    const float eye[4] = {context.eye[0], context.eye[1], context.eye[2], 1.0f};
    put(EYE_POS, eye, 4);
}

// ---------------------------------------------------------------- Duzoduda data

std::int32_t CgFXState::SaveDudaState(ChunkWriterC& writer)
{
    if (!GetFlag()) return 0;
    // -1 marks a state without a file, and LoadDudaState skips the patch for it. A disabled state
    // writes nothing, so the flag must be the same when the data is read back.
    const std::int32_t id = m_effectFile ? m_effectFile->get_id() : -1;
    return static_cast<std::int32_t>(writer.write(&id, 4));
}

std::int32_t CgFXState::LoadDudaState(ChunkReaderC& reader)
{
    if (!GetFlag()) return 0;
    std::int32_t index = -1;
    const std::uint32_t result = reader.read(&index, 4);
    if (result == IO_OK && index != -1) reader.add_file_patch(&m_effectFile, index);
    // If the patch has not filled m_effectFile yet, this finds no new effect, and GetEffect binds
    // on a later call.
    BindParameters();
    return static_cast<std::int32_t>(result);
}

std::int32_t CgFXState::InitDudaState(DudaRenderContext* host) { return FindEffectFile(host); }

std::int32_t CgFXState::FindEffectFile(DudaRenderContext* host)
{
    if (!GetFlag()) return 0;
    // The state's name is the key for the file lookup; without one the result is 1 and the present
    // file stays.
    if (!GetName()) return 1;
    m_effectFile = FindFileHandle(GetName(), host, CLASS_KIND_CGFX_PROVIDER, ClassKeyC());
    BindParameters();
    return 0;
}

void CgFXState::ExposeFileParams(DudaRenderContext* host)
{
    if (m_effectFile && host && host->fileList) host->fileList->push_back(m_effectFile);
}

}  // namespace Vesk
