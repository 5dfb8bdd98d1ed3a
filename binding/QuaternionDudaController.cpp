/*
 * Plays rotation keys into a quaternion member of the controlled object. BuildDudaParam resamples
 * the raw keys into a track, or LoadDudaState restores a stored one, and Update writes the track's
 * value at the current tick straight into the member. Without a track, Update leaves the member
 * alone.
 */
#include "binding/QuaternionDudaController.h"

namespace Vesk {

constinit const TypeRecord QuaternionDudaController::TYPE("QuaternionDudaController", &DudaController::TYPE);

QuatRawKey Blend(const QuatRawKey& a, const QuatRawKey& b, float u)
{
    QuatRawKey r;
    for (int i = 0; i < 4; ++i) r.rotation[i] = Mix(a.rotation[i], b.rotation[i], u);
    // Spins are a whole number and are picked, not mixed; at u = 0.5 the later key's count is
    // taken.
    r.spins = u < 0.5f ? a.spins : b.spins;
    r.easeIn = Mix(a.easeIn, b.easeIn, u);
    r.easeOut = Mix(a.easeOut, b.easeOut, u);
    r.tension = Mix(a.tension, b.tension, u);
    r.continuity = Mix(a.continuity, b.continuity, u);
    r.bias = Mix(a.bias, b.bias, u);
    r.time = Mix(a.time, b.time, u);
    return r;
}

QuaternionDudaController::~QuaternionDudaController() = default;

std::unique_ptr<StringTree> QuaternionDudaController::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<QuaternionDudaController>(*this);
    return DumpKeyCounts(TYPE, m_track ? m_track->GetKeyCount() : 0);
}

std::int32_t QuaternionDudaController::SaveDudaState(ChunkWriterC& writer)
{
    if (!m_track) return SaveStateChunk(writer, nullptr);
    return SaveStateChunk(writer, [&] { return m_track->Save(writer); });
}

std::int32_t QuaternionDudaController::LoadDudaState(ChunkReaderC& reader)
{
    return LoadStateChunk(reader, [&] { m_track.reset(); }, [&] {
        m_track = std::make_unique<QuatKeyTrack>(4);  // the stored interpolation replaces it
        return m_track->Load(reader);
    });
}

std::int32_t QuaternionDudaController::InitDudaState(DudaRenderContext*)
{
    return BuildOnce([this] { return BuildDudaParam(); });
}

bool QuaternionDudaController::Update(float time)
{
    if (!GetFlag() || !m_track) return false;
    const std::int32_t tick = SecondsToDudaTime(time);
    // The member is looked up again on every update, and nothing is written when the object or the
    // parameter is not found.
    if (Object* object = GetObject())
        if (Quaternion* member = object->FindParam<Quaternion>(GetParamId())) *member = m_track->Evaluate(tick);
    return false;
}

bool QuaternionDudaController::BuildDudaParam()
{
    // Dropped before the checks, so a failed build leaves no track; an empty key list succeeds
    // without one.
    m_track.reset();
    if (!GetRawKeys()) return false;
    if (GetRawKeys()->empty()) return true;
    const DudaRenderContext* context = GetRenderContext();
    if (!context || !context->timeBase) return false;
    const std::int32_t type = GetKeyType();
    // Hold keys get interpolation 8, smooth and tangent keys 4, and every other type 2.
    auto track = std::make_unique<QuatKeyTrack>(type == KEY_HOLD ? 8 : type == KEY_SMOOTH || type == KEY_TANGENTS ? 4 : 2);
    if (const std::int32_t mode = GetOrt(ORT_BEFORE); mode >= 0 && mode <= 3) track->SetBeforeMode(mode);
    if (const std::int32_t mode = GetOrt(ORT_AFTER); mode >= 0 && mode <= 3) track->SetAfterMode(mode);
    for (const auto& [tick, r] : ResampleOnGrid(*context->timeBase)) {
        QuatKey* key = track->AddKey();
        key->time = tick;
        // Only smooth keys pass on their ease and shape values; for other types the track's keys
        // keep their defaults.
        if (type == KEY_SMOOTH) {
            key->easeIn = r.easeIn;
            key->easeOut = r.easeOut;
            key->tension = r.tension;
            key->continuity = r.continuity;
            key->bias = r.bias;
        }
        key->value = Quaternion(r.rotation[0], r.rotation[1], r.rotation[2], r.rotation[3]);
        key->spins = r.spins;
    }
    // Sorting comes before Prepare, and the finished track is stored last.
    track->SortKeys();
    track->Prepare();
    m_track = std::move(track);
    return true;
}

}  // namespace Vesk
