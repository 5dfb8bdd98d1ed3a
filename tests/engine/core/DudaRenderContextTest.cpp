/*
 * Checks the render context: converting between ticks and seconds, the set-up calls for each mode,
 * the current-context scope, the matrix forms and the file lookup by object name. Each set-up call
 * starts the base part afresh, so what an earlier mode left behind must not show through. The
 * world matrix is set once and its other forms are read from it. A stub lookup records what the
 * context's host is asked for.
 */
#include "engine/core/DudaRenderContext.h"

#include "foundation/Matrix4.h"

#include "kit/core/ImportInterfaceC.h"
#include "kit/core/TimeBaseC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vesk {
namespace {

TEST(DudaRenderContext, SecondsAndTicks)
{
    TimeBaseC base(120.0, 4, 4);  // 2048 ticks a second
    DudaRenderContext context;
    context.SetForDrawing(nullptr, &base, nullptr);
    context.SetTicks(3072);
    // 3072 / 2048 = 1.5 seconds.
    EXPECT_FLOAT_EQ(context.seconds, 1.5f);
    EXPECT_EQ(context.SecondsToTicks(1.5f), 3072);
    // The product is -0.0007 * 2048 = -1.43; rounding down would give -2.
    EXPECT_EQ(context.SecondsToTicks(-0.0007f), -1);  // toward zero
    // A float beyond the integer range has no defined conversion, so the result must be limited
    // before the cast.
    EXPECT_EQ(context.SecondsToTicks(1e30f), INT32_MAX);

    DudaRenderContext none;
    none.seconds = 2.0f;
    none.SetTicks(3072);
    EXPECT_EQ(none.ticks, 3072);
    EXPECT_FLOAT_EQ(none.seconds, 2.0f);  // no time base: the seconds stay
    // Without a time base there is no rate to convert with, and the answer is 0.
    EXPECT_EQ(none.SecondsToTicks(1.5f), 0);
}

TEST(DudaRenderContext, SetUpsWriteTheWholeBasePart)
{
    TimeBaseC base(120.0, 4, 4);
    DudaRenderContext c;
    // The casts only supply non-null addresses, so that the next set-up has something to
    // overwrite.
    c.SetForDrawing(reinterpret_cast<GraphicsDeviceC*>(&c), &base, reinterpret_cast<DeviceSetC*>(&base));
    c.SetTicks(100);
    c.SetForFileLoading(nullptr, &base);
    EXPECT_EQ(c.mode, DudaRenderContext::MODE_LOAD_FILE);
    EXPECT_EQ(c.device, nullptr);
    EXPECT_EQ(c.deviceSet, nullptr);
    // The set-up also resets the 100 ticks set above; the time base passed to it is the one thing
    // carried on.
    EXPECT_EQ(c.ticks, 0);
    EXPECT_EQ(c.timeBase, &base);
    c.SetForSaving();
    EXPECT_EQ(c.mode, DudaRenderContext::MODE_SAVE);
    EXPECT_EQ(c.timeBase, nullptr);
    c.SetForImporterLoading();
    EXPECT_EQ(c.mode, DudaRenderContext::MODE_LOAD_IMPORTER);
    c.Clear();
    EXPECT_EQ(c.mode, DudaRenderContext::MODE_NONE);
    // Both sides are addresses, so this checks that the accessor returns the stored entry itself,
    // not a copy of it.
    EXPECT_EQ(c.GetMatrix(DudaRenderContext::VIEW, DudaRenderContext::INVERSE), c.matrices[11]);

    EXPECT_EQ(GetRenderContext(), nullptr);
    {
        // The scope makes the context current for as long as the object lives, so it needs a name:
        // an unnamed temporary would end on this same line.
        RenderContextScope scope(c);
        EXPECT_EQ(GetRenderContext(), &c);
    }
    EXPECT_EQ(GetRenderContext(), nullptr);
}

TEST(DudaRenderContext, MatrixHelpers)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float m[16], out[16], back[16];
    // The entries all differ, so a misplaced element cannot pass, and they are small whole
    // numbers, so the products below are exact.
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i * i - 7);
    TransposeMatrix4(m, out);
    EXPECT_EQ(out[1], m[4]);
    TransposeMatrix4(out, back);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(back[i], m[i]);
    MatrixMultiply4(identity, m, out);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], m[i]);
    MatrixMultiply4(m, identity, out);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], m[i]);
    // Column-major: a translation by (1, 2, 3) after a scale by 2 moves the scaled origin.
    const float scale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    const float move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    // The right factor is applied first: the scale does not touch the translation, which stays (1,
    // 2, 3).
    MatrixMultiply4(move, scale, out);
    EXPECT_EQ(out[0], 2.0f);
    EXPECT_EQ(out[12], 1.0f);
    EXPECT_EQ(out[14], 3.0f);
    // In the other order the scale acts on the translation as well, so its x becomes 2 * 1 = 2.
    MatrixMultiply4(scale, move, m);  // in place of neither factor's storage
    EXPECT_EQ(m[12], 2.0f);
    // Squaring scale 2 with translation x = 2 gives scale 4 and translation 2 * 2 + 2 = 6. Writing
    // straight into the output while still reading the factors would spoil these values.
    MatrixMultiply4(m, m, m);  // out may be a factor
    EXPECT_EQ(m[0], 4.0f);
    EXPECT_EQ(m[12], 6.0f);
}

// The inverse forms are made when first read; each read sees the last world matrix set, and a
// write through a writable entry does not change what was set before it.
TEST(DudaRenderContext, WorldFormsFollowTheWorldMatrixSet)
{
    using C = DudaRenderContext;
    C c;
    // Reading through a const reference selects the read-only accessor; the non-const one hands
    // out a writable entry.
    const C& reader = c;
    const auto expectRows = [](const float* got, const std::vector<float>& want) {
        for (int i = 0; i < 16; ++i) EXPECT_EQ(got[i], want[static_cast<std::size_t>(i)]) << "element " << i;
    };
    c.SetWorldMatrix(Matrix4(2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1));
    expectRows(reader.GetMatrix(C::WORLD, C::TRANSPOSED), {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1});
    // Undoing scale 2 and translation (1, 2, 3) gives scale 0.5 and translation (-0.5, -1, -1.5).
    // The plain form is stored by rows, so the translation sits in elements 3, 7 and 11.
    expectRows(reader.GetMatrix(C::WORLD, C::INVERSE), {0.5f, 0, 0, -0.5f, 0, 0.5f, 0, -1, 0, 0, 0.5f, -1.5f, 0, 0, 0, 1});
    expectRows(reader.GetMatrix(C::WORLD, C::INVERSE_TRANSPOSED),
               {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, -0.5f, -1, -1.5f, 1});

    c.SetWorldMatrix(Matrix4(1, 0, 0, 4, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    // This changes the stored x translation from 4 to 8 before the inverse has been read. The
    // inverse below must still hold -4, so it comes from the matrix that was set, not from the
    // edited entry.
    c.GetMatrix(C::WORLD, C::PLAIN)[3] = 8;
    expectRows(reader.GetMatrix(C::WORLD, C::INVERSE), {1, 0, 0, -4, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

// Stands in for the host's file lookup and records each request, so the tests see the exact name,
// kind and id that were passed on.
class Lookup : public ImportInterfaceC {
public:
    FileHandleC* find_file(const char* name, ClassKindC kind, ClassKeyC id) override
    {
        // The name is copied into a string, because the caller may pass a shortened name that
        // lives only for the call.
        asked.push_back(name);
        lastKind = kind;
        lastId = id;
        // The returned handle is just a non-null marker; it shows that the lookup's answer comes
        // back to the caller.
        return name == std::string("found.png") ? reinterpret_cast<FileHandleC*>(this) : nullptr;
    }
    std::vector<std::string> asked;
    ClassKindC lastKind = 0;
    ClassKeyC lastId;
};

TEST(DudaRenderContext, FindFileHandleCutsTheNameAtItsSecondPoint)
{
    Lookup lookup;
    DudaRenderContext host;
    host.SetForFileLoading(&lookup, nullptr);
    // Everything from the second point on is dropped: the suffix of a numbered copy goes and the
    // file extension stays. In the third-last and last cases there is no second point, or nothing
    // at all, so the name is passed unchanged. In "..x" the second point is at index 1, which
    // leaves a single point.
    const std::pair<const char*, const char*> cases[] = {
        {"found.png.2", "found.png"},
        {"found.png", "found.png"},
        {"a.b.c.d", "a.b"},
        {"plain", "plain"},
        {"..x", "."},
        {"", ""},
    };
    for (auto [name, asked] : cases) {
        lookup.asked.clear();
        FileHandleC* handle = FindFileHandle(name, &host, CLASS_KIND_IMAGE_IMPORTABLE, ClassKeyC(1, 2));
        // This has to be an ASSERT, since the next check reads the first entry.
        ASSERT_EQ(lookup.asked.size(), 1u) << name;
        EXPECT_EQ(lookup.asked[0], asked);
        EXPECT_EQ(handle != nullptr, std::string(asked) == "found.png") << name;
    }
    EXPECT_EQ(lookup.lastKind, CLASS_KIND_IMAGE_IMPORTABLE);
    EXPECT_EQ(lookup.lastId, ClassKeyC(1, 2));
    // An unnamed object and a host without a lookup find nothing, and ask nothing.
    lookup.asked.clear();
    EXPECT_EQ(FindFileHandle(nullptr, &host, 0, {}), nullptr);
    EXPECT_EQ(FindFileHandle("found.png", nullptr, 0, {}), nullptr);
    EXPECT_TRUE(lookup.asked.empty());
}

}  // namespace
}  // namespace Vesk
