/*
 * Streams the settings that Duda controllers share, turns engine seconds into document ticks, and
 * frames animated state as nested, versioned chunks. Load and Save handle the same five fields in
 * the same order, and the disk size has to agree with them. The single-value chunk methods wrap
 * the multi-value ones, which call back for the data itself. The flag byte gates both directions:
 * when it is clear, saving leaves chunk 0 empty and loading passes over it without calling
 * `reset`.
 */
#include "binding/DudaController.h"

#include "binding/TickGrid.h"
#include "engine/core/DudaRenderContext.h"
#include "engine/core/Formatters.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "kit/core/ChunkLoop.h"
#include "kit/core/ChunkStatus.h"
#include "kit/core/ChunkWriterC.h"

namespace Vesk {

namespace {
constexpr std::uint32_t CHUNK_STATE = 0;
constexpr std::uint32_t CHUNK_VALUE = 0x1000;
constexpr std::uint32_t STATE_VERSION = 1;
}  // namespace

constinit const TypeRecord DudaController::TYPE("DudaController", &Controller::TYPE);

DudaController::~DudaController() = default;

void DudaController::Load(Stream& stream, StreamLink& link)
{
    // The base part comes first, as in Save. The fields carry no tags, so changing the order on
    // one side alone would shift every later read.
    Controller::Load(stream, link);
    stream.Read(m_keyType);
    stream.Read(m_ortBefore);
    stream.Read(m_ortAfter);
    stream.Read(m_exposed);
    stream.Read(m_paramId);
}

void DudaController::Save(Stream& stream) const
{
    Controller::Save(stream);
    stream.Write(m_keyType);
    stream.Write(m_ortBefore);
    stream.Write(m_ortAfter);
    stream.Write(m_exposed);
    stream.Write(m_paramId);
}

// 17 bytes are the four 32-bit fields (key type, both ORT modes, parameter id) plus the one-byte
// exposed flag: 4 * 4 + 1. A field added to Save has to be added here too.
std::int32_t DudaController::GetDiskUsed() const { return Controller::GetDiskUsed() + 17; }

std::int32_t DudaController::GetMemoryUsed() const { return MemoryAs<DudaController>(); }

std::unique_ptr<StringTree> DudaController::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<DudaController>(*this);
    auto tree = std::make_unique<StringTree>(6, 1, 1, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetString(1, FormatInt("type =", m_keyType));
    tree->SetString(2, FormatInt("ORT before =", m_ortBefore));
    tree->SetString(3, FormatInt("ORT after =", m_ortAfter));
    tree->SetString(4, FormatBool("exposed =", m_exposed));
    tree->SetString(5, FormatUnsigned("param ID =", static_cast<std::uint32_t>(m_paramId)));
    tree->SetChild(0, StringTree::Collapsed<Controller>(*this));
    return tree;
}

void DudaController::SetOrt(std::int16_t which, std::int32_t mode)
{
    if (which == ORT_BEFORE) m_ortBefore = mode;
    else if (which == ORT_AFTER) m_ortAfter = mode;
}

std::int32_t DudaController::GetOrt(std::int16_t which) const
{
    if (which == ORT_BEFORE) return m_ortBefore;
    return which == ORT_AFTER ? m_ortAfter : 0;
}

std::int32_t DudaController::SecondsToDudaTime(float seconds) const
{
    const DudaRenderContext* context = GetRenderContext();
    if (!context || !context->timeBase) return 0;
    // The seconds are scaled to 1024 units per second in single precision and handed over with
    // that rate: 1.5 seconds goes in as 1536 at 1024.
    return TruncateTicks(context->timeBase->to_ticks(static_cast<double>(seconds * 1024.0f), 1024.0));
}

std::int32_t DudaController::SaveStateChunk(ChunkWriterC& writer, const std::function<std::uint32_t()>& save)
{
    return SaveStateChunks(writer, {{CHUNK_VALUE, save}});
}

std::int32_t DudaController::SaveStateChunks(ChunkWriterC& writer, std::initializer_list<StateValue> values)
{
    std::uint32_t result = 0;
    // Chunk 0 is opened and closed whatever the flag says, so a controller without state still
    // leaves an empty chunk.
    writer.begin_chunk(CHUNK_STATE, STATE_VERSION);
    if (GetFlag()) {
        for (const auto& [id, save] : values) {
            // An empty function means there is no value, so its chunk is left out altogether.
            if (!save) continue;
            writer.begin_chunk(id, STATE_VERSION);
            result |= save();
            writer.end_chunk();
        }
    }
    writer.end_chunk();
    return static_cast<std::int32_t>(result);
}

std::int32_t DudaController::LoadStateChunk(ChunkReaderC& reader, const std::function<void()>& reset,
                                            const std::function<std::uint32_t()>& load)
{
    // LoadStateChunks has already called `reset` once on entering chunk 0, so `reset` runs twice
    // before the first value and must tolerate having nothing to drop.
    return LoadStateChunks(reader, reset, [&](std::uint32_t id) -> std::uint32_t {
        if (id != CHUNK_VALUE) return IO_OK;
        reset();  // a second value chunk replaces the first
        return load();
    });
}

std::int32_t DudaController::LoadStateChunks(ChunkReaderC& reader, const std::function<void()>& reset,
                                             const std::function<std::uint32_t(std::uint32_t id)>& load)
{
    return static_cast<std::int32_t>(read_chunks(&reader, [&](std::uint32_t id, std::uint32_t version) -> std::uint32_t {
        if (id != CHUNK_STATE || version != STATE_VERSION || !GetFlag()) return IO_OK;
        // Resetting before the inner loop means that a chunk 0 with no value inside still clears
        // the current value.
        reset();
        std::uint32_t status = IO_OK;
        const std::uint32_t end = read_chunks(&reader, [&](std::uint32_t subId, std::uint32_t subVersion) -> std::uint32_t {
            if (subVersion != STATE_VERSION) return IO_OK;
            // OR-ing keeps an earlier failure in `status`, which is also what the inner loop gets
            // back.
            status |= load(subId);
            return status;
        });
        // IO_END only says that the sub-chunks ran out, so it is replaced by the loads' status;
        // any other code is passed to the outer loop.
        return end == IO_END ? status : end;
    }));
}

}  // namespace Vesk
