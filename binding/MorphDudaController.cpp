/*
 * Carries morph keys from the scene stream to the vertices of a geometry. Load reads the raw keys
 * and makes room for the targets, Link fills those slots, and BuildDudaParam turns the keys into a
 * track that Update evaluates. The track can also come from stored state through LoadDudaState,
 * which bypasses the raw keys. Both ways end in the same track member, and without a track Update
 * does nothing. Key values are either target indices or weights, and that choice steers blending,
 * building and evaluation alike.
 */
#include "binding/MorphDudaController.h"

#include "engine/geometry/Geometry.h"

namespace Vesk {

namespace {
constexpr std::size_t FIXED_KEY_BYTES = 36;  // seven floats, the time and the value count
}  // namespace

constinit const TypeRecord MorphDudaController::TYPE("MorphDudaController", &DudaController::TYPE);

MorphRawKey Blend(const MorphRawKey& a, const MorphRawKey& b, float u, bool indices)
{
    MorphRawKey r;
    r.tension = Mix(a.tension, b.tension, u);
    r.shape2 = Mix(a.shape2, b.shape2, u);
    r.shape3 = Mix(a.shape3, b.shape3, u);
    r.inA = Mix(a.inA, b.inA, u);
    r.inB = Mix(a.inB, b.inB, u);
    r.outA = Mix(a.outA, b.outA, u);
    r.outB = Mix(a.outB, b.outB, u);
    r.time = Mix(a.time, b.time, u);
    const std::size_t n = std::min(a.values.size(), b.values.size());
    r.values.resize(n);
    // An index names a target, so it is picked and not mixed. From u = 0.5 on the later key wins:
    // targets 1 and 3 give 3 there, while mixing would give 2, a target neither key names.
    for (std::size_t i = 0; i < n; ++i) r.values[i] = indices ? (u < 0.5f ? a.values[i] : b.values[i]) : Mix(a.values[i], b.values[i], u);
    return r;
}

template <>
std::unique_ptr<std::vector<MorphRawKey>> ReadRawKeyArray<MorphRawKey>(Stream& stream)
{
    std::int32_t count = 0;
    if (!stream.ReadCount(count, FIXED_KEY_BYTES)) return nullptr;
    auto keys = std::make_unique<std::vector<MorphRawKey>>(static_cast<std::size_t>(count));
    for (MorphRawKey& key : *keys) {
        // The time is read before the values although the struct declares it after them.
        // WriteRawKeyArray uses the same order, and the two must change together.
        for (float* f : {&key.tension, &key.shape2, &key.shape3, &key.inA, &key.inB, &key.outA, &key.outB, &key.time})
            stream.Read(*f);
        std::int32_t values = 0;
        if (!stream.ReadCount(values, 4)) return nullptr;
        key.values.resize(static_cast<std::size_t>(values));
        for (float& v : key.values) stream.Read(v);
    }
    // The float reads are not checked one by one; a failure among them discards the whole array
    // here.
    if (stream.Failed()) return nullptr;
    return keys;
}

template <>
void WriteRawKeyArray<MorphRawKey>(Stream& stream, const std::vector<MorphRawKey>& keys)
{
    stream.Write(static_cast<std::int32_t>(keys.size()));
    for (const MorphRawKey& key : keys) {
        for (float f : {key.tension, key.shape2, key.shape3, key.inA, key.inB, key.outA, key.outB, key.time}) stream.Write(f);
        stream.Write(static_cast<std::int32_t>(key.values.size()));
        for (float v : key.values) stream.Write(v);
    }
}

template <>
std::int32_t RawKeyArraySize<MorphRawKey>(const std::vector<MorphRawKey>& keys)
{
    // The 4 is the leading key count. Two keys with three weights each take 4 + 2 * (36 + 12) =
    // 100 bytes, which must match what WriteRawKeyArray puts out.
    std::size_t bytes = 4;
    for (const MorphRawKey& key : keys) bytes += FIXED_KEY_BYTES + 4 * key.values.size();
    return static_cast<std::int32_t>(bytes);
}

template <>
std::size_t RawKeyArrayBytes<MorphRawKey>(const std::vector<MorphRawKey>& keys)
{
    std::size_t bytes = 0;
    // Memory, not stream size: the record with its vector object, plus the floats the vector holds
    // on the heap.
    for (const MorphRawKey& key : keys) bytes += sizeof(MorphRawKey) + 4 * key.values.size();
    return bytes;
}

MorphDudaController::~MorphDudaController() = default;

// ---------------------------------------------------------------- scene stream

void MorphDudaController::Load(Stream& stream, StreamLink& link)
{
    RawKeyDudaController::Load(stream, link);
    std::int32_t count = 0;
    stream.ReadCount(count, 4);
    // The slots stay null until Link; only the ids are read now, one per slot.
    m_targets.assign(static_cast<std::size_t>(count), nullptr);
    for (std::int32_t i = 0; i < count; ++i) stream.ReadLink(link);
}

// An id that names no vertex container leaves its target empty.
void MorphDudaController::Link(Stream& stream, StreamLink& link)
{
    // The base goes first, as in Load, so that the ids are taken up in the order they were read.
    RawKeyDudaController::Link(stream, link);
    for (auto& target : m_targets) stream.LinkOwned(link, target, *this);
}

bool MorphDudaController::Register(Stream& stream)
{
    if (!RawKeyDudaController::Register(stream)) return false;
    for (const auto& target : m_targets) stream.RegisterRef(target);
    return true;
}

void MorphDudaController::Save(Stream& stream) const
{
    RawKeyDudaController::Save(stream);
    stream.Write(static_cast<std::int32_t>(m_targets.size()));
    // Empty targets are written too, which keeps the number of ids equal to the count before them.
    for (const auto& target : m_targets) stream.WriteLink(target);
}

std::int32_t MorphDudaController::GetDiskUsed() const
{
    // Three targets add 4 + 12 = 16 bytes to the base size, the count and one id each.
    return RawKeyDudaController::GetDiskUsed() + 4 + 4 * static_cast<std::int32_t>(m_targets.size());
}

void MorphDudaController::VisitOwned(const std::function<void(const Object*)>& visit) const
{
    RawKeyDudaController::VisitOwned(visit);
    for (const auto& target : m_targets)
        if (target) visit(target.Get());
}

std::unique_ptr<StringTree> MorphDudaController::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<MorphDudaController>(*this);
    return DumpKeyCounts(TYPE, m_track ? m_track->GetKeyCount() : 0);
}

// ---------------------------------------------------------------- Duzoduda state

std::int32_t MorphDudaController::SaveDudaState(ChunkWriterC& writer)
{
    if (!m_track) return SaveStateChunk(writer, nullptr);
    // The target count goes to the track's Save, and LoadDudaState passes it again on reading. The
    // target list must therefore have its final length before the state is loaded.
    const auto count = static_cast<std::int32_t>(m_targets.size());
    return SaveStateChunk(writer, [&] { return m_track->Save(writer, count); });
}

std::int32_t MorphDudaController::LoadDudaState(ChunkReaderC& reader)
{
    // The first callback drops the track, the second replaces it with a fresh one and fills that
    // from the reader.
    return LoadStateChunk(reader, [&] { m_track.reset(); }, [&] {
        m_track = std::make_unique<FloatArrayKeyTrack>(FloatArrayKeyTrack::KIND_WEIGHTS);  // the stored kind replaces it
        return m_track->Load(reader, static_cast<std::int32_t>(m_targets.size()));
    });
}

std::int32_t MorphDudaController::InitDudaState(DudaRenderContext*)
{
    return BuildOnce([this] { return BuildDudaParam(); });
}

bool MorphDudaController::Update(float time)
{
    if (!GetFlag() || !m_track) return false;
    const std::int32_t tick = SecondsToDudaTime(time);
    auto* geometry = As<Geometry>(GetObject());
    if (!geometry) return false;
    std::vector<SmartVector3fDataContainer*> targets;
    targets.reserve(m_targets.size());
    // An empty target keeps its place in the list, so indices and weights still line up with their
    // targets. The pointers are borrowed for this call alone.
    for (const auto& target : m_targets) targets.push_back(target.Get());
    m_track->Evaluate(targets, geometry, tick);
    // Normals and bound depend on the vertex positions, so both follow the blend.
    geometry->UpdateModelNormals();
    geometry->UpdateModelBound();
    return false;
}

std::int32_t MorphDudaController::TrackKind(std::int32_t keyType)
{
    // Type 0 would ask for a kind no key exists for; it names targets like the default type.
    return keyType == KEY_SMOOTH || keyType == KEY_TANGENTS ? FloatArrayKeyTrack::KIND_WEIGHTS : FloatArrayKeyTrack::KIND_INDEX;
}

bool MorphDudaController::BuildDudaParam()
{
    // The old track goes first, so a return of false leaves none behind.
    m_track.reset();
    if (!GetRawKeys()) return false;
    // An empty key list counts as success, though no track exists afterwards.
    if (GetRawKeys()->empty()) return true;
    const DudaRenderContext* context = GetRenderContext();
    if (!context || !context->timeBase) return false;
    const std::int32_t kind = TrackKind(GetKeyType());
    const bool indices = kind == FloatArrayKeyTrack::KIND_INDEX;
    auto track = std::make_unique<FloatArrayKeyTrack>(kind);
    // A mode outside 0 to 3 is ignored and the track keeps its own default.
    if (const std::int32_t mode = GetOrt(ORT_BEFORE); mode >= 0 && mode <= 3) track->SetBeforeMode(mode);
    if (const std::int32_t mode = GetOrt(ORT_AFTER); mode >= 0 && mode <= 3) track->SetAfterMode(mode);
    // The lambda carries the index flag into Blend, which the resampling calls with two keys and a
    // fraction only.
    const auto samples = Vesk::ResampleOnGrid(*context->timeBase, std::span<const MorphRawKey>(*GetRawKeys()),
                                        [indices](const MorphRawKey& a, const MorphRawKey& b, float u) { return Blend(a, b, u, indices); });
    for (const auto& [tick, r] : samples) {
        TimeKey* key = track->AddKey();
        // The key takes the grid tick; the mixed time in r is not used.
        key->time = tick;
        key->tension = r.tension, key->shape2 = r.shape2, key->shape3 = r.shape3;
        key->inA = r.inA, key->inB = r.inB, key->outA = r.outA, key->outB = r.outB;
        // The casts rely on AddKey making keys of the kind the track was built with, the same kind
        // that set the flag. A sample without values points at target 0.
        if (indices) static_cast<IndexKey*>(key)->target = r.values.empty() ? 0 : TruncateTicks(r.values[0]);
        else static_cast<FloatArrayKey*>(key)->values = r.values;
    }
    // Keys are put in order before Prepare works on them, and the member receives the track only
    // once it is complete.
    track->SortKeys();
    track->Prepare();
    m_track = std::move(track);
    return true;
}

}  // namespace Vesk
