/*
 * Three float parameters, X, Y and Z, stand between stored keys and the object member that a
 * controller drives. Load fills the raw key arrays; InitDudaState turns each array into a
 * parameter with a track and then drops the arrays, so from there on the parameters hold the
 * animation, and SaveDudaState and LoadDudaState carry it. Update evaluates the parameters at a
 * time and writes the member. The base class does the work per axis, while the Euler and IVector3
 * classes supply the unit factor, the starting constant, the name buffer and any extra record
 * fields.
 */
#include "binding/AxisDudaControllers.h"

#include "binding/FloatDudaController.h"
#include "foundation/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Vesk {

namespace {
// The position in each of these tables is the axis number, so they must keep the same order: chunk
// 0x2000 sits at index 1, and LoadDudaState reads that index back as Y.
constexpr std::uint32_t AXIS_CHUNK[AxisDudaController::AXES] = {0x1000, 0x2000, 0x3000};
constexpr const char* AXIS_LETTER[AxisDudaController::AXES] = {"X", "Y", "Z"};
constexpr const char* TYPE_LINE[AxisDudaController::AXES] = {"type x =", "type y =", "type z ="};
constexpr const char* RAW_LINE[AxisDudaController::AXES] = {"raw key count for x =", "raw key count for y =",
                                                            "raw key count for z ="};
constexpr const char* DUDA_LINE[AxisDudaController::AXES] = {"duda key count for x =", "duda key count for y =",
                                                             "duda key count for z ="};

bool IsAxis(int axis) { return axis >= 0 && axis < AxisDudaController::AXES; }

// Each class names its parameters in a buffer of its own.
char s_eulerNames[256];
// GetAxisName bounds its writes with NAME_BUFFER, not with the size of these arrays, so the 256
// here and the one there have to change together.
char s_vectorNames[256];
}  // namespace

// Both records name DudaController as the parent; AxisDudaController has no record and so does not
// show in the type chain.
constinit const TypeRecord EulerDudaController::TYPE("EulerDudaController", &DudaController::TYPE);
constinit const TypeRecord IVector3DudaController::TYPE("IVector3DudaController", &DudaController::TYPE);

AxisDudaController::AxisDudaController() = default;

AxisDudaController::~AxisDudaController() { ReleaseParams(); }

// ---------------------------------------------------------------- scene stream

void AxisDudaController::Load(Stream& stream, StreamLink& link)
{
    DudaController::Load(stream, link);
    LoadHead(stream);
    for (int axis = 0; axis < AXES; ++axis) {
        std::uint8_t present = 0;
        stream.Read(present);
        if (!present) continue;
        // An absent axis stores nothing past its flag byte, and skipping it leaves its type as it
        // was, KEY_LINEAR in a new controller.
        stream.Read(m_types[axis]);
        // A null array leaves the keys already held untouched.
        if (auto keys = ReadRawKeyArray<FloatRawKey>(stream)) m_raw[axis] = std::move(keys);
    }
}

void AxisDudaController::Save(Stream& stream) const
{
    DudaController::Save(stream);
    // The order must mirror Load: base record, head, then the axes. Once InitDudaState has dropped
    // the raw keys, each axis writes a lone 0 byte until new ones are set.
    SaveHead(stream);
    for (int axis = 0; axis < AXES; ++axis) {
        stream.Write(static_cast<std::uint8_t>(m_raw[axis] ? 1 : 0));
        if (!m_raw[axis]) continue;
        stream.Write(m_types[axis]);
        WriteRawKeyArray(stream, *m_raw[axis]);
    }
}

std::int32_t AxisDudaController::GetDiskUsed() const
{
    std::int32_t bytes = DudaController::GetDiskUsed() + HeadSize();
    // An absent axis costs its flag byte alone, a present one 1 + 4 for flag and type plus its
    // array. An Euler controller without raw keys thus adds 13 + 3 = 16 bytes to the base size.
    for (const auto& raw : m_raw) bytes += raw ? 1 + 4 + RawKeyArraySize(*raw) : 1;
    return bytes;
}

std::size_t AxisDudaController::RawKeyBytes() const
{
    std::size_t bytes = 0;
    for (const auto& raw : m_raw)
        if (raw) bytes += sizeof(FloatRawKey) * raw->size();
    return bytes;
}

std::unique_ptr<StringTree> AxisDudaController::DumpFields(bool expand)
{
    if (!expand) {
        // The qualified call in the callback bypasses virtual dispatch, so expanding the node
        // gives this level's fields even if a derived class overrides DumpFields.
        return std::make_unique<StringTree>(
            *this, [](Object& o, bool e) { return static_cast<AxisDudaController&>(o).AxisDudaController::DumpFields(e); },
            GetType());
    }
    auto tree = std::make_unique<StringTree>(1, 1, 1, 1);
    int line = 0;
    tree->SetString(line++, FormatObjectLabel(GetType(), GetName()));
    // DumpHead advances line through the reference, so the axis lines follow whatever it added:
    // one line for Euler, none for IVector3.
    DumpHead(*tree, line);
    for (int axis = 0; axis < AXES; ++axis) {
        const KeyTrackC* track = m_params[axis] ? m_params[axis]->get_track() : nullptr;
        tree->SetString(line++, FormatInt(TYPE_LINE[axis], m_types[axis]));
        tree->SetString(line++, FormatInt(RAW_LINE[axis], m_raw[axis] ? static_cast<std::int32_t>(m_raw[axis]->size()) : 0));
        tree->SetString(line++, FormatInt(DUDA_LINE[axis], track ? track->get_key_count() : 0));
    }
    tree->SetChild(0, StringTree::Collapsed<DudaController>(*this));
    return tree;
}

// ---------------------------------------------------------------- Duzoduda state

std::int32_t AxisDudaController::SaveDudaState(ChunkWriterC& writer)
{
    // Gives an empty function for an axis without a parameter. The inner lambda copies the pointer
    // because axis is gone by the time it runs.
    auto saver = [&](int axis) -> std::function<std::uint32_t()> {
        if (!m_params[axis]) return nullptr;
        return [&writer, param = m_params[axis]] { return param->save(&writer); };
    };
    return SaveStateChunks(writer, {{AXIS_CHUNK[0], saver(0)}, {AXIS_CHUNK[1], saver(1)}, {AXIS_CHUNK[2], saver(2)}});
}

std::int32_t AxisDudaController::LoadDudaState(ChunkReaderC& reader)
{
    return LoadStateChunks(reader, [&] { ReleaseParams(); }, [&](std::uint32_t id) -> std::uint32_t {
        const auto* found = std::find(std::begin(AXIS_CHUNK), std::end(AXIS_CHUNK), id);
        // An unknown chunk id reports success, so it does not count as a failed load.
        if (found == std::end(AXIS_CHUNK)) return IO_OK;
        const int axis = static_cast<int>(found - std::begin(AXIS_CHUNK));
        // The parameter goes into its slot before it is read, so the controller owns it even if
        // load returns an error. Neither raw keys nor Seed take part here.
        SetAxisParam(axis, MakeParam(axis));
        return m_params[axis]->load(&reader);
    });
}

std::int32_t AxisDudaController::InitDudaState(DudaRenderContext*)
{
    if (!GetFlag()) return 0;
    const DudaRenderContext* context = GetRenderContext();
    // This test has to come before BuildParams and the reset: without a time base BuildAxisParam
    // returns null for every axis, so the old parameters would be released and the keys lost with
    // nothing built from them.
    if (!context || !context->timeBase) return 1;
    BuildParams();
    for (auto& raw : m_raw) raw.reset();
    return 0;
}

std::int32_t AxisDudaController::ExposeParams(DudaRenderContext* host)
{
    Object* object = GetObject();
    if (!GetFlag() || !GetExposed() || !host || !host->registry || !object) return 0;
    // Leaves before the lookup below, which could otherwise add a group that stays empty.
    if (!HasParam(0) && !HasParam(1) && !HasParam(2)) return 0;
    const std::int32_t key = host->registry->FindOrAddNamedGroup(object->GetName() ? object->GetName() : "?");
    for (FloatParamC* param : m_params)
        if (param) host->registry->AddParam(key, param);
    return 0;
}

void AxisDudaController::RecomputeTimeRange()
{
    float lo = 0.0f, hi = 0.0f;
    // The first key sets both ends; starting from 0 instead would stretch keys at 2 and 5 to a
    // range of 0 to 5. Three empty arrays leave 0 to 0.
    bool any = false;
    if (m_raw[0] && m_raw[1] && m_raw[2]) {
        for (const auto& raw : m_raw) {
            for (const FloatRawKey& key : *raw) {
                lo = any ? std::min(lo, key.time) : key.time;
                hi = any ? std::max(hi, key.time) : key.time;
                any = true;
            }
        }
    }
    SetMinTime(lo);
    SetMaxTime(hi);
}

// ---------------------------------------------------------------- parameters

bool AxisDudaController::BuildParams()
{
    ReleaseParams();
    // The slots are empty after the release, so plain assignment loses nothing. An axis without
    // raw keys gets null and stays without a parameter.
    for (int axis = 0; axis < AXES; ++axis) m_params[axis] = BuildAxisParam(m_raw[axis].get(), axis);
    return true;
}

FloatParamC* AxisDudaController::BuildAxisParam(const RawKeys* raw, int axis)
{
    const DudaRenderContext* context = GetRenderContext();
    if (!raw || !IsAxis(axis) || !context || !context->timeBase) return nullptr;
    const float factor = ToDocument();
    // The keys' flags follow the axis's type; what else the keys carry, the controller's own.
    const KitTrackShape shape{KeyTrackC::TYPE_FLOAT, m_types[axis], GetKeyType(), GetOrt(ORT_BEFORE), GetOrt(ORT_AFTER)};
    // Values and tangents take the same factor, so that the curve keeps its shape in the
    // document's unit.
    KeyTrackC* track = BuildKitTrack(
        *context->timeBase, std::span<const FloatRawKey>(*raw), shape,
        [factor](const FloatRawKey& k, float* out) { *out = k.value * factor; },
        [factor](const FloatRawKey& k, float* in, float* out) {
            *in = k.inTangent * factor;
            *out = k.outTangent * factor;
        });
    FloatParamC* param = MakeParam(axis);
    // The constant is set only if the object has the controlled member, and before the track is
    // attached.
    if (Object* object = GetObject(); object && object->FindParam(GetParamId()).address) Seed(*param, axis, *object);
    AttachKitTrack(*param, track);
    return param;
}

FloatParamC* AxisDudaController::MakeParam(int axis) const
{
    return FloatParamC::create_new(nullptr, GetAxisName(axis), 0.0f, 0, Style(), true, 0.0f, 0.0f, 0.01f);
}

const char* AxisDudaController::GetAxisName(int axis) const
{
    char* buffer = AxisNameBuffer();
    if (!GetName()) std::snprintf(buffer, NAME_BUFFER, "? X");
    else if (IsAxis(axis)) std::snprintf(buffer, NAME_BUFFER, "%s %s", GetName(), AXIS_LETTER[axis]);
    return buffer;
}

std::array<float, AxisDudaController::AXES> AxisDudaController::ValuesAt(std::int32_t tick) const
{
    // A missing parameter and a real value of 0 look alike in the result; a caller that must tell
    // them apart asks HasParam, as the IVector3 Update does.
    std::array<float, AXES> values{};
    for (int axis = 0; axis < AXES; ++axis)
        if (m_params[axis]) m_params[axis]->get_val(tick, values[axis]);
    return values;
}

// Each slot is nulled as its parameter is released, so a later call, such as the destructor's,
// finds nothing to release twice.
void AxisDudaController::ReleaseParams()
{
    for (FloatParamC*& param : m_params)
        if (param) std::exchange(param, nullptr)->release();
}

AxisDudaController::RawKeys* AxisDudaController::GetRawKeys(int axis) const { return IsAxis(axis) ? m_raw[axis].get() : nullptr; }

void AxisDudaController::SetRawKeys(int axis, std::unique_ptr<RawKeys> keys)
{
    if (IsAxis(axis)) m_raw[axis] = std::move(keys);
}

FloatParamC* AxisDudaController::GetAxisParam(int axis) const { return IsAxis(axis) ? m_params[axis] : nullptr; }

void AxisDudaController::SetAxisParam(int axis, FloatParamC* param)
{
    if (!IsAxis(axis)) return;
    // Setting the parameter already held must not release it, or the slot would keep a pointer
    // that was given up.
    if (m_params[axis] && m_params[axis] != param) m_params[axis]->release();
    m_params[axis] = param;
}

std::int32_t AxisDudaController::GetAxisType(int axis) const { return IsAxis(axis) ? m_types[axis] : 0; }

void AxisDudaController::SetAxisType(int axis, std::int32_t type)
{
    if (IsAxis(axis)) m_types[axis] = type;
}

// ---------------------------------------------------------------- Euler

float EulerDudaController::ToDocument() const { return FloatDudaController::DEGREES_PER_RADIAN; }

void EulerDudaController::Seed(FloatParamC& param, int axis, Object&) const
{
    // Converted like the keys, so static and keyed angles share the document's unit: pi / 2
    // becomes 90.
    param.set_val(0, m_staticAngles[axis] * FloatDudaController::DEGREES_PER_RADIAN);
}

char* EulerDudaController::AxisNameBuffer() const { return s_eulerNames; }

void EulerDudaController::LoadHead(Stream& stream)
{
    stream.Read(m_ordering);
    stream.Read(m_staticAngles);
}

void EulerDudaController::SaveHead(Stream& stream) const
{
    // One byte and three floats make the 13 that HeadSize reports; a new field here needs LoadHead
    // and HeadSize changed as well.
    stream.Write(m_ordering);
    stream.Write(m_staticAngles);
}

void EulerDudaController::DumpHead(StringTree& tree, int& line) const
{
    tree.SetString(line++, FormatUnsigned("ordering =", m_ordering));
}

Matrix3 EulerDudaController::Compose(std::uint8_t ordering, const std::array<float, AXES>& angles)
{
    // An ordering of 6 or more would index past the table, so it falls back to row 0, XYZ.
    const int* sequence = SEQUENCE[ordering < ORDERINGS ? ordering : 0];
    Matrix3 m = Matrix3::Identity();
    for (int i = 0; i < AXES; ++i) {
        const int axis = sequence[i];
        const float c = std::cos(angles[axis]), s = std::sin(angles[axis]);
        Matrix3 r = Matrix3::Identity();
        // For axis 1 this gives j = 2 and k = 0, so the sine lands at (0, 2) and its negative at
        // (2, 0).
        const int j = (axis + 1) % 3, k = (axis + 2) % 3;  // the plane the axis turns
        r(j, j) = c;
        r(j, k) = -s;
        r(k, j) = s;
        r(k, k) = c;
        // Multiplying on the left lets the earlier turns act first on a column vector: ordering 1
        // takes X, Z, Y and yields Ry * Rz * Rx.
        m = r * m;
    }
    return m;
}

bool EulerDudaController::Update(float time)
{
    if (!GetFlag()) return false;
    std::array<float, AXES> angles = ValuesAt(SecondsToDudaTime(time));
    // The parameters hold degrees and Compose takes radians. An axis without a parameter arrives
    // as 0, so it adds no turn, and its static angle is not used.
    for (float& a : angles) a *= FloatDudaController::RADIANS_PER_DEGREE;
    Object* object = GetObject();
    Quaternion* member = object ? object->FindParam<Quaternion>(GetParamId()) : nullptr;
    if (!member) return false;
    *member = Quaternion::FromRotationMatrix(Compose(m_ordering, angles));
    // The result is false on every path, including the one that wrote the member.
    return false;
}

// ---------------------------------------------------------------- IVector3

void IVector3DudaController::Seed(FloatParamC& param, int axis, Object& object) const
{
    if (const Vector3* member = object.FindParam<Vector3>(GetParamId())) param.set_val(0, (*member)[axis]);
}

char* IVector3DudaController::AxisNameBuffer() const { return s_vectorNames; }

bool IVector3DudaController::Update(float time)
{
    if (!GetFlag()) return false;
    const std::array<float, AXES> values = ValuesAt(SecondsToDudaTime(time));
    Object* object = GetObject();
    Vector3* member = object ? object->FindParam<Vector3>(GetParamId()) : nullptr;
    if (!member) return false;
    // ValuesAt gives 0 for an axis without a parameter; writing that would wipe the component, so
    // the object's own value is left.
    for (int axis = 0; axis < AXES; ++axis)
        if (HasParam(axis)) (*member)[axis] = values[axis];
    return false;
}

}  // namespace Vesk
