/*
 * Checks how a key track blends morph targets into a mesh, and how it stores and hands over its
 * keys. Morph supplies targets at known points and returns the blended vertex, OneHot builds a
 * track whose weights expose each key's coefficient, and ClosedForm computes the expected curve
 * independently in double. Saved and LoadInto carry a track through a memory chunk for the storage
 * tests. Further tests cover times outside the keys, missing weights or targets, unequal vertex
 * counts and ownership of a removed key.
 */
#include "engine/controllers/FloatArrayKeyTrack.h"

#include "engine/core/DataContainers.h"
#include "engine/geometry/TriMesh.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkStatus.h"
#include "kit/core/ChunkWriterC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Vesk {
namespace {

// One-vertex targets at P_k = (k^2 + 1, 3 - 2k, 0.5k) and a one-vertex mesh to blend into.
struct Morph {
    explicit Morph(int count, int vertices = 1)
    {
        for (int k = 0; k < count; ++k) {
            Pointer<SmartVector3fDataContainer> t = new SmartVector3fDataContainer(vertices);
            // Vertex i lies 10 * i further along z, so a result written to the wrong vertex shows.
            for (int i = 0; i < vertices; ++i) (*t)[i] = Point(k) + Vector3(0, 0, 10.0f * i);
            held.push_back(t);
            targets.push_back(t.Get());
        }
        mesh = new TriMesh(vertices, new SmartVector3fDataContainer(vertices), nullptr, nullptr, nullptr, 0, nullptr);
    }
    // The x component is quadratic in k, so neighbouring differences vary and a tangent built from
    // the wrong pair of keys gives a different x. Point(2) is (5, -1, 1).
    static Vector3 Point(int k) { return Vector3(k * k + 1.0f, 3.0f - 2.0f * k, 0.5f * k); }
    // Vertex 0 is overwritten with -99 first, so a result left by an earlier call cannot pass for
    // a new one, and getting -99 back means that Evaluate wrote nothing.
    Vector3 Blend(const FloatArrayKeyTrack& track, std::int32_t tick)
    {
        (*mesh->GetVertices())[0] = Vector3(-99, -99, -99);
        track.Evaluate(targets, mesh.Get(), tick);
        return (*mesh->GetVertices())[0];
    }
    // Owns the targets; the raw pointers in the next field, which Evaluate takes, stay valid only
    // as long as these do.
    std::vector<Pointer<SmartVector3fDataContainer>> held;
    std::vector<SmartVector3fDataContainer*> targets;
    Pointer<TriMesh> mesh;
};

void ExpectNear(const Vector3& got, const Vector3& want, float eps = 1e-5f)
{
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

// The A values weigh the difference to the previous key and the B values the difference to the
// next. ClosedForm reads tension at the two end keys only. The tests fill the fields by position,
// so their order matters.
struct KeyShape {
    std::int32_t time;
    float tension, inA, inB, outA, outB;
};

// A weight track whose key k weighs target k alone, so the blend shows every key's coefficient.
FloatArrayKeyTrack OneHot(const std::vector<KeyShape>& shapes)
{
    FloatArrayKeyTrack track(FloatArrayKeyTrack::KIND_WEIGHTS);
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        auto* key = static_cast<FloatArrayKey*>(track.AddKey());
        const KeyShape& s = shapes[k];
        key->time = s.time;
        key->tension = s.tension, key->inA = s.inA, key->inB = s.inB, key->outA = s.outA, key->outB = s.outB;
        // Key k gets a 1 in place k and 0 elsewhere, so the interpolated weight of target k is the
        // coefficient of key k, and the blend is the curve through the target points.
        key->values.assign(shapes.size(), 0.0f);
        key->values[k] = 1.0f;
    }
    return track;
}

// The Hermite curve through the keys in double: P(u) = h1 P0 + h2 P1 + h3 Tout(i0) + h4 Tin(i1),
// with the end keys' tangents from the end conditions.
double ClosedForm(const std::vector<KeyShape>& keys, std::int32_t t, int component)
{
    const int n = static_cast<int>(keys.size());
    auto P = [&](int k) { return static_cast<double>(Morph::Point(k)[component]); };
    // Finds the segment, stopping at the last one. For key times 0, 50, 150, 200 and t = 90, i0
    // becomes 1 and u is (90 - 50) / 100 = 0.4. A time equal to an inner key ends the earlier
    // segment, with u = 1.
    int i0 = 0;
    while (i0 + 2 < n && keys[i0 + 1].time < t) ++i0;
    const int i1 = i0 + 1;
    const double u = double(t - keys[i0].time) / double(keys[i1].time - keys[i0].time);
    // Two keys give a straight line whatever their tension and tangent weights. The return is also
    // needed here because the tangents below read both neighbours of an inner key, and there is
    // none.
    if (n == 2) return (1 - u) * P(0) + u * P(1);
    // Valid only for keys with a neighbour on each side, as it reads i - 1 and i + 1.
    auto inner = [&](int i, bool out) {
        const KeyShape& k = keys[i];
        return (out ? k.outA : k.inA) * (P(i) - P(i - 1)) + (out ? k.outB : k.inB) * (P(i + 1) - P(i));
    };
    // The first key's tangent comes from the incoming tangent of the key after it. Tension 0 makes
    // the curve's second derivative vanish at the end, and tension 1 makes the tangent zero.
    auto tout = [&](int i) {
        if (i > 0) return inner(i, true);
        return 0.5 * (1 - keys[0].tension) * (3 * (P(1) - P(0)) - inner(1, false));
    };
    // The mirror image at the other end: the last key's tangent uses the outgoing tangent of the
    // key before it.
    auto tin = [&](int i) {
        if (i < n - 1) return inner(i, false);
        return 0.5 * (1 - keys[n - 1].tension) * (3 * (P(n - 1) - P(n - 2)) - inner(n - 2, true));
    };
    // h1 and h2 add up to 1, and h3 and h4 are 0 at u = 0 and u = 1, so the curve meets each key's
    // point whatever the tangents are.
    const double h1 = 2 * u * u * u - 3 * u * u + 1, h2 = 3 * u * u - 2 * u * u * u;
    const double h3 = u * u * u - 2 * u * u + u, h4 = u * u * u - u * u;
    return h1 * P(i0) + h2 * P(i1) + h3 * tout(i0) + h4 * tin(i1);
}

TEST(FloatArrayKeyTrack, CoefficientsFollowTheClosedFormAtEveryEndCondition)
{
    // Uneven key spacing and unequal weights make a swapped in and out, A and B or first and last
    // key change the expected value.
    const std::vector<KeyShape> three = {{0, 0.3f, 0, 0, 0.2f, 0.6f}, {100, 0, 0.4f, 0.7f, 0.5f, 0.1f}, {300, -0.5f, 0.3f, 0, 0, 0}};
    const std::vector<KeyShape> four = {
        {0, 0.5f, 0, 0, 0.3f, 0.2f}, {50, 0, 0.25f, 0.5f, 0.6f, 0.4f}, {150, 0, 0.8f, 0.1f, 0.2f, 0.9f}, {200, 0.25f, 0.3f, 0, 0, 0}};
    const struct {
        const char* name;
        std::vector<KeyShape> keys;
        std::int32_t tick;
    } cases[] = {
        {"two keys", {{0, 0.9f, 1, 1, 1, 1}, {80, 0, 1, 1, 1, 1}}, 20},
        {"first segment of three", three, 37},
        {"last segment of three", three, 250},
        {"first segment of four", four, 10},
        {"middle segment", four, 90},
        {"last segment of four", four, 181},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One target for each key, as OneHot writes as many weights as there are keys.
        Morph morph(static_cast<int>(c.keys.size()));
        const Vector3 got = morph.Blend(OneHot(c.keys), c.tick);
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(got[axis], ClosedForm(c.keys, c.tick, axis), 2e-5) << axis;
    }
}

TEST(FloatArrayKeyTrack, KeysThemselvesAndTimesOutsideThem)
{
    const std::vector<KeyShape> four = {{0, 0, 0, 0, 0, 0}, {50, 0, 0, 0, 0, 0}, {150, 0, 0, 0, 0, 0}, {200, 0, 0, 0, 0, 0}};
    Morph morph(4);
    const FloatArrayKeyTrack track = OneHot(four);
    ExpectNear(morph.Blend(track, -5), Morph::Point(0));  // before the first key: key 0
    ExpectNear(morph.Blend(track, 0), Morph::Point(0));
    ExpectNear(morph.Blend(track, 50), Morph::Point(1));
    ExpectNear(morph.Blend(track, 500), Morph::Point(3));  // after the last: the last key
    // Zero tangent weights in the middle: a smooth step with zero end tangents.
    const float u = 0.25f, h2 = 3 * u * u - 2 * u * u * u;
    // Tick 75 is a quarter of the way from 50 to 150, so h2 = 0.1875 - 0.03125 = 0.15625. A linear
    // blend would give 0.25 and fail.
    ExpectNear(morph.Blend(track, 75), (1 - h2) * Morph::Point(1) + h2 * Morph::Point(2));
}

TEST(FloatArrayKeyTrack, WeightsBlendTheTargetsAndNoKeysShowTargetZero)
{
    Morph morph(2);
    FloatArrayKeyTrack track(FloatArrayKeyTrack::KIND_WEIGHTS);
    ExpectNear(morph.Blend(track, 40), Morph::Point(0));
    for (auto [tick, w0] : {std::pair{0, 1.0f}, {100, 0.0f}}) {
        auto* key = static_cast<FloatArrayKey*>(track.AddKey());
        key->time = tick;
        key->values = {w0, 1 - w0};
    }
    // Two keys blend linearly: at a quarter of the way the weights are 0.75 and 0.25.
    ExpectNear(morph.Blend(track, 25), 0.75f * Morph::Point(0) + 0.25f * Morph::Point(1));
    ExpectNear(morph.Blend(track, 130), Morph::Point(1));
    static_cast<FloatArrayKey*>(track.GetKey(1))->values = {0.5f};  // the missing weight adds nothing
    // The weights are not rescaled to add up to 1: the result is half of target 0, (0.5, 1.5, 0).
    ExpectNear(morph.Blend(track, 100), 0.5f * Morph::Point(0));
}

TEST(FloatArrayKeyTrack, IndexKeysBeforeTheFirstKeyOrAloneShowTargetZero)
{
    Morph morph(4);
    FloatArrayKeyTrack track(FloatArrayKeyTrack::KIND_INDEX);
    ExpectNear(morph.Blend(track, 0), Morph::Point(0));
    auto* only = static_cast<IndexKey*>(track.AddKey());
    only->time = 10;
    only->target = 3;
    // A single index key has no effect even at its own time: target 0 shows although the key names
    // target 3.
    ExpectNear(morph.Blend(track, 10), Morph::Point(0));
    ExpectNear(morph.Blend(track, 99), Morph::Point(0));
    auto* second = static_cast<IndexKey*>(track.AddKey());
    second->time = 30;
    second->target = 1;
    ExpectNear(morph.Blend(track, 5), Morph::Point(0));  // before the first key
    // Between index keys the named targets are blended, not the index numbers: tick 15 is a
    // quarter of the way from 10 to 30, hence a quarter of target 1.
    ExpectNear(morph.Blend(track, 15), 0.75f * Morph::Point(3) + 0.25f * Morph::Point(1));
    ExpectNear(morph.Blend(track, 40), Morph::Point(1));
    second->target = 4;  // no such target: nothing is written
    EXPECT_EQ(morph.Blend(track, 15), Vector3(-99, -99, -99));
}

TEST(FloatArrayKeyTrack, OnlyVerticesEveryTargetHasAreWritten)
{
    Morph morph(2, 3);
    // Target 1 now has two vertices while target 0 and the mesh have three, so vertex 2 must keep
    // the (7, 7, 7) set below.
    morph.held[1]->SetQuantity(2);
    FloatArrayKeyTrack track(FloatArrayKeyTrack::KIND_WEIGHTS);
    auto* key = static_cast<FloatArrayKey*>(track.AddKey());
    key->values = {0.0f, 1.0f};
    (*morph.mesh->GetVertices())[2] = Vector3(7, 7, 7);
    track.Evaluate(morph.targets, morph.mesh.Get(), 0);
    ExpectNear((*morph.mesh->GetVertices())[1], Morph::Point(1) + Vector3(0, 0, 10));
    EXPECT_EQ((*morph.mesh->GetVertices())[2], Vector3(7, 7, 7));
    FloatArrayKeyTrack other(8);
    EXPECT_EQ(other.AddKey(), nullptr);  // a kind without keys
    // This call and the next, with a null mesh, have no result to compare; the test is that they
    // return without crashing.
    other.Evaluate(morph.targets, morph.mesh.Get(), 0);
    track.Evaluate(morph.targets, nullptr, 0);
}

// Save writes into a chunk that is already open, so one is wrapped around it here. The bytes are
// copied out before the writer goes away.
std::vector<std::uint8_t> Saved(const FloatArrayKeyTrack& track, std::int32_t valueCount)
{
    ChunkWriterC writer;
    writer.open_memory("TEST", 4);
    writer.begin_chunk(0, 1);
    track.Save(writer, valueCount);
    writer.end_chunk();
    return {writer.get_data(), writer.get_data() + writer.get_size()};
}

// The counterpart of Saved, opened with the same "TEST" tag. The value count is passed in and not
// taken from the caller's earlier save, so a test can make the two differ.
std::uint32_t LoadInto(FloatArrayKeyTrack& track, const std::vector<std::uint8_t>& bytes, std::int32_t valueCount)
{
    ChunkReaderC reader(nullptr);
    reader.open_memory(bytes.data(), bytes.size(), "TEST", 4);
    if (reader.open_chunk() != IO_OK) return IO_ERROR;
    const std::uint32_t status = track.Load(reader, valueCount);
    reader.close_chunk();
    return status;
}

TEST(FloatArrayKeyTrack, ChunksRoundTripBothKindsSorted)
{
    FloatArrayKeyTrack weights(FloatArrayKeyTrack::KIND_WEIGHTS);
    weights.SetBeforeMode(3);
    weights.SetAfterMode(0);
    // The keys are added in descending time, so the first and last times checked after loading
    // show that the order was put right on the way.
    for (std::int32_t tick : {200, 0}) {
        auto* key = static_cast<FloatArrayKey*>(weights.AddKey());
        key->time = tick;
        key->tension = 0.25f, key->shape2 = 2, key->shape3 = 3, key->inA = 4, key->inB = 5, key->outA = 6, key->outB = 7;
        key->values = {1.0f, 2.0f, 3.0f};  // more than the value count: two are kept
    }
    FloatArrayKeyTrack loaded(FloatArrayKeyTrack::KIND_INDEX);  // the stored kind replaces it
    ASSERT_EQ(LoadInto(loaded, Saved(weights, 2), 2), IO_OK);
    EXPECT_EQ(loaded.GetKind(), FloatArrayKeyTrack::KIND_WEIGHTS);
    EXPECT_EQ(loaded.GetBeforeMode(), 3);
    EXPECT_EQ(loaded.GetAfterMode(), 0);
    ASSERT_EQ(loaded.GetKeyCount(), 2);
    EXPECT_EQ(loaded.GetFirstTime(), 0);
    EXPECT_EQ(loaded.GetLastTime(), 200);
    const auto* key = static_cast<const FloatArrayKey*>(loaded.GetKey(1));
    EXPECT_EQ(key->values, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(key->outB, 7.0f);
    EXPECT_EQ(key->shape2, 2.0f);
    // The source still has its keys in the order they were added. Once it is sorted, equal bytes
    // also cover the fields not compared one by one.
    weights.SortKeys();
    EXPECT_EQ(Saved(loaded, 2), Saved(weights, 2));

    FloatArrayKeyTrack indices(FloatArrayKeyTrack::KIND_INDEX);
    static_cast<IndexKey*>(indices.AddKey())->target = 5;
    FloatArrayKeyTrack back(FloatArrayKeyTrack::KIND_WEIGHTS);
    ASSERT_EQ(LoadInto(back, Saved(indices, 9), 9), IO_OK);
    ASSERT_EQ(back.GetKeyCount(), 1);
    EXPECT_EQ(static_cast<const IndexKey*>(back.GetKey(0))->target, 5);

    // Cut short, or keys of a kind without keys: the read fails.
    std::vector<std::uint8_t> cut = Saved(weights, 2);
    FloatArrayKeyTrack more(FloatArrayKeyTrack::KIND_WEIGHTS);
    // The bytes are complete, but each key was saved with two values and is read back with 40, so
    // the data runs out.
    EXPECT_EQ(LoadInto(more, cut, 40), IO_ERROR);
    FloatArrayKeyTrack strange(8);
    strange.SetKind(8);
    FloatArrayKeyTrack from(FloatArrayKeyTrack::KIND_INDEX);
    from.AddKey();
    std::vector<std::uint8_t> bytes = Saved(from, 0);
    const std::uint8_t kindIndex[] = {2, 1, 1};
    // Looks for the kind byte together with the two after it, since the first value alone could
    // match elsewhere. The byte found is then changed to 8, a kind for which AddKey gives no key.
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(kindIndex), std::end(kindIndex));
    ASSERT_NE(at, bytes.end());
    *at = 8;
    EXPECT_EQ(LoadInto(strange, bytes, 0), IO_ERROR);
    EXPECT_EQ(strange.GetKeyCount(), 0);
}

TEST(FloatArrayKeyTrack, RemoveKeyHandsItOver)
{
    FloatArrayKeyTrack track(FloatArrayKeyTrack::KIND_INDEX);
    TimeKey* a = track.AddKey();
    track.AddKey();
    // With two keys the valid indices are 0 and 1, so 2 is just past the end and yields null.
    EXPECT_EQ(track.RemoveKey(2), nullptr);
    // The returned pointer owns the key from here on, and the remaining key moves down to index 0,
    // which leaves index 1 empty.
    std::unique_ptr<TimeKey> taken = track.RemoveKey(0);
    EXPECT_EQ(taken.get(), a);
    EXPECT_EQ(track.GetKeyCount(), 1);
    EXPECT_EQ(track.GetKey(1), nullptr);
}

}  // namespace
}  // namespace Vesk
