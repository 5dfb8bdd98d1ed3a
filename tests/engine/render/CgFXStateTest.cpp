// The CgFX state with a provider of the tests' own: parameter holders by handle, the semantics
// filled from the render context, what is sent to the effect, and the effect file's Duzoduda data.

#include "engine/core/DudaRenderContext.h"
#include "engine/render/CgFXState.h"
#include "engine/render/OpenGLRenderer.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "tests/TempPath.h"
#include "tests/engine/core/ImageFakes.h"
#include "tests/engine/render/FakeCgFX.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace Vesk {
namespace {

using Fixture::FakeCgFXEffect;
using Fixture::FakeCgFXImportable;

// A state bound to a fake effect file through its name, as a scene-file load binds it.
struct Bound {
    // The effect is filled before InitDudaState, which reads the parameters from it, and the flag
    // and name must be set by then too. The file is registered as "glow.fx" while the state is
    // named "glow.fx.7", so the trailing number has to be dropped for the lookup to succeed.
    explicit Bound(const std::function<void(FakeCgFXEffect&)>& fill = {})
    {
        provider = new FakeCgFXImportable;
        if (fill) fill(provider->effect);
        files.Add("glow.fx", provider);
        host.SetForFileLoading(&files, nullptr);
        state->SetFlag(1);
        state->SetName("glow.fx.7");
        EXPECT_EQ(state->InitDudaState(&host), 0);
    }
    FakeCgFXEffect& Effect() { return provider->effect; }

    Fixture::FakeFiles files;
    DudaRenderContext host;
    FakeCgFXImportable* provider;  // owned by the files
    Pointer<CgFXState> state = new CgFXState;
};

// The handle is the index into the holder table, so handles 0, 2 and 5 give a table of 6 with
// three empty slots.
TEST(CgFXState, HoldersSitAtTheirHandlesWithGapsLeftEmpty)
{
    Bound bound([](FakeCgFXEffect& e) {
        e.Add(0, nullptr, 3, {1, 0, 0, 0}, 4);
        e.Add(2, nullptr, 3, {4, 0, 0, 0}, 16);
        e.Add(5, nullptr, 2, {2, 2, 0, 0}, 16);
    });
    EXPECT_EQ(bound.files.asked, std::vector<std::string>{"glow.fx"});
    EXPECT_EQ(bound.files.lastKind, CLASS_KIND_CGFX_PROVIDER);
    CgFXState& state = *bound.state;
    ASSERT_EQ(state.GetHolderQuantity(), 6);
    for (std::int32_t h : {1, 3, 4}) EXPECT_EQ(state.GetHolder(h), nullptr) << h;
    // Handle 3 is a gap and handle 6 is one past the end. Both come back with a null address, so a
    // caller tests the address and not the range.
    EXPECT_FALSE(state.FindParam(3).address);
    EXPECT_FALSE(state.FindParam(6).address);
    const ParamSlot slot = state.FindParam(2);
    ASSERT_TRUE(slot.address);
    EXPECT_EQ(slot.size, 16u);
    EXPECT_EQ(static_cast<std::uint8_t*>(slot.address)[15], 16);  // read from the effect
}

// Type 1 takes one byte per element, rounded up to a multiple of four: 3 by 3 is 9 bytes and gets
// 12. The other accepted types shown get four bytes per element, except that type 5 gets its 40
// bytes despite dimensions of 7 and 9.
TEST(CgFXState, StorageFollowsTypeAndDimensions)
{
    struct Case {
        std::int32_t type;
        std::array<std::int32_t, 4> dims;
        std::int32_t size;
        std::size_t storage;  // 0: refused
    };
    const Case cases[] = {
        {1, {3, 0, 0, 0}, 3, 4},   {1, {1, 1, 1, 1}, 1, 4},   {1, {2, 2, 0, 0}, 4, 4},  {1, {3, 3, 0, 0}, 9, 12},
        {1, {4, 4, 0, 0}, 16, 16}, {3, {3, 0, 0, 0}, 12, 12}, {4, {1, 1, 0, 0}, 4, 4},  {8, {3, 3, 0, 0}, 36, 36},
        {3, {4, 4, 0, 0}, 64, 64}, {5, {7, 9, 1, 0}, 40, 40}, {3, {5, 0, 0, 0}, 20, 0}, {3, {2, 3, 0, 0}, 24, 0},
        {1, {0, 0, 0, 0}, 0, 0},   {2, {1, 0, 1, 0}, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " dims " << c.dims[0] << c.dims[1] << c.dims[2] << c.dims[3]);
        CgFXParameterDesc desc;
        desc.type = c.type;
        std::copy(c.dims.begin(), c.dims.end(), desc.dimensions);
        desc.size = c.size;
        auto holder = CgFXParameterHolder::Make(desc);
        // A refused description yields no holder, which is written as 0 so that one table column
        // covers both outcomes.
        EXPECT_EQ(holder ? holder->GetStorageSize() : 0u, c.storage);
    }
}

TEST(CgFXState, UnknownTypesAndDimensionsGetNoHolderAndTheirSemanticStaysUnbound)
{
    Bound bound([](FakeCgFXEffect& e) {
        e.Add(0, "World", 9, {4, 4, 0, 0}, 64);      // type outside 1 to 8
        e.Add(1, "View", 3, {4, 3, 0, 0}, 48);       // no such dimensions
        e.AddMatrix(2, "Projection");
        e.AddMatrix(3, "EyePos");
        e.failingDesc = 3;                           // skipped silently
        e.Add(4, nullptr, 3, {4, 0, 0, 0}, 64);      // a size beyond the storage
    });
    CgFXState& state = *bound.state;
    EXPECT_EQ(state.GetHolder(0), nullptr);
    EXPECT_EQ(state.GetHolder(1), nullptr);
    // A refused parameter leaves its semantic at -1, so no later update tries to write through it.
    // Only parameter 2 survives with a semantic, which is why one binding holds a handle.
    EXPECT_EQ(state.GetBinding(0), -1);
    EXPECT_EQ(state.GetBinding(4), -1);
    EXPECT_EQ(state.GetBinding(8), 2);
    EXPECT_EQ(state.GetBinding(20), -1);
    EXPECT_EQ(state.GetHolderQuantity(), 5);
    // The effect is asked for no more bytes than a holder holds.
    EXPECT_EQ(bound.Effect().asked, (std::vector<std::int32_t>{64, 16}));
}

// Row-major product, written out.
std::array<float, 16> Product(const float* a, const float* b)
{
    // The braces zero the array, which the summing loops below depend on.
    std::array<float, 16> p{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) p[4 * i + j] += a[4 * i + k] * b[4 * k + j];
    return p;
}

// Copies exactly as many floats as it is given into the context's own storage, so callers pass all
// 16, row by row, with the translation in the last column.
void SetMatrix(DudaRenderContext& context, DudaRenderContext::MatrixKind kind, std::initializer_list<float> rows)
{
    std::copy(rows.begin(), rows.end(), context.GetMatrix(kind, DudaRenderContext::PLAIN));
}

// Handle 0 differs from a known name only in case and stays unbound. Handle 5 keeps its holder
// although its 16 bytes cannot take a 64-byte matrix, and the end of the test uses it as a plain
// parameter.
TEST(CgFXState, SemanticsBindByExactNameAndSendTheirProducts)
{
    Bound bound([](FakeCgFXEffect& e) {
        e.AddMatrix(0, "worldviewprojection");
        e.AddMatrix(1, "WorldViewProjection");
        e.AddMatrix(2, "View");
        e.AddMatrix(3, "View");  // the later one holds the binding
        e.Add(4, "EyePos", 3, {4, 0, 0, 0}, 16);
        e.Add(5, "World", 3, {4, 0, 0, 0}, 16);  // too small for a matrix
    });
    CgFXState& state = *bound.state;
    EXPECT_EQ(state.GetBinding(CgFXState::WORLD_VIEW_PROJECTION), 1);
    EXPECT_EQ(state.GetBinding(CgFXState::VIEW), 3);

    DudaRenderContext context;
    SetMatrix(context, DudaRenderContext::WORLD, {1, 0, 0, 2, 0, 2, 0, 0, 0, 0, 1, -1, 0, 0, 0, 1});
    SetMatrix(context, DudaRenderContext::VIEW, {0, 1, 0, 0, -1, 0, 0, 3, 0, 0, 1, 0, 0, 0, 0, 1});
    SetMatrix(context, DudaRenderContext::PROJECTION, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, -1, -2, 0, 0, -1, 0});
    context.eye[0] = 5;
    context.eye[1] = 6;
    context.eye[2] = 7;
    context.eye[3] = 0;
    // This writes the products into the bound holders, and ApplyParameters then sends the holders
    // that changed. In the reverse order the effect would receive the old values.
    state.UpdateSemantics(context);
    state.ApplyParameters();

    const auto& M = [&](DudaRenderContext::MatrixKind k) { return context.GetMatrix(k, DudaRenderContext::PLAIN); };
    // The order is projection times view times world, and the three matrices are chosen so that
    // another order shows. The first row of view times world is (0, 2, 0, 0), and the projection
    // doubles it to (0, 4, 0, 0).
    const std::array<float, 16> pvw = Product(M(DudaRenderContext::PROJECTION),
                                              Product(M(DudaRenderContext::VIEW), M(DudaRenderContext::WORLD)).data());
    std::vector<std::int32_t> handles;
    for (const auto& s : bound.Effect().sent) handles.push_back(s.handle);
    // Handle 0 has no binding, 2 lost its binding to 3, and 5 is too small, so three values go
    // out, in handle order.
    EXPECT_EQ(handles, (std::vector<std::int32_t>{1, 3, 4}));
    std::array<float, 16> sent{};
    ASSERT_EQ(bound.Effect().sent[0].bytes.size(), 64u);
    std::memcpy(sent.data(), bound.Effect().sent[0].bytes.data(), 64);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(sent[static_cast<std::size_t>(i)], pvw[static_cast<std::size_t>(i)], 1e-5f) << i;
    float eye[4];
    std::memcpy(eye, bound.Effect().sent[2].bytes.data(), 16);
    // The fourth component is sent as 1 although the context holds 0 there.
    EXPECT_EQ(std::vector<float>(eye, eye + 4), (std::vector<float>{5, 6, 7, 1}));

    // Nothing new: nothing sent. A value a controller writes through its handle is sent.
    bound.Effect().sent.clear();
    state.ApplyParameters();
    EXPECT_TRUE(bound.Effect().sent.empty());
    // The write goes straight to the holder's memory with no call on the state, so the change has
    // to be noticed from the stored bytes when the parameters are applied.
    static_cast<float*>(state.FindParam(5).address)[0] = 42.0f;
    state.ApplyParameters();
    ASSERT_EQ(bound.Effect().sent.size(), 1u);
    EXPECT_EQ(bound.Effect().sent[0].handle, 5);
    state.ClearParameters();
    // Clearing frees the holders but keeps the table's length, so a handle stays in range and
    // simply finds nothing.
    EXPECT_EQ(state.GetHolderQuantity(), 6);
    EXPECT_EQ(state.GetHolder(5), nullptr);
}

TEST(CgFXState, WithoutProviderFileNameOrFlagThereIsNoEffect)
{
    Bound bound([](FakeCgFXEffect& e) { e.AddMatrix(0, "World"); });
    EXPECT_TRUE(bound.state->GetEffect());
    Pointer<OpenGLRenderer> renderer = new OpenGLRenderer(8, 8);
    renderer->SetCgFXState(bound.state.Get());
    EXPECT_EQ(renderer->currentCgFX, bound.state.Get());

    // Clearing the flag is enough to hide an effect that is already bound. The renderer then drops
    // the state instead of keeping the one it had.
    bound.state->SetFlag(0);
    EXPECT_FALSE(bound.state->GetEffect());
    renderer->SetCgFXState(bound.state.Get());
    EXPECT_EQ(renderer->currentCgFX, nullptr);
    EXPECT_EQ(bound.state->InitDudaState(&bound.host), 0);

    Pointer<CgFXState> unnamed = new CgFXState;
    unnamed->SetFlag(1);
    // With the flag set, a missing name is an error and returns 1, whereas a name that matches no
    // file returns 0 and just leaves the state without an effect.
    EXPECT_EQ(unnamed->InitDudaState(&bound.host), 1);
    Pointer<CgFXState> missing = new CgFXState;
    missing->SetFlag(1);
    missing->SetName("none.fx");
    EXPECT_EQ(missing->InitDudaState(&bound.host), 0);
    EXPECT_FALSE(missing->GetEffect());
    EXPECT_EQ(missing->GetHolderQuantity(), 0);
}

TEST(CgFXState, TheDocumentKeepsTheFileIndexAndTheStateBindsOnceItIsPatchedIn)
{
    // Without a file: FF FF FF FF. With the flag clear: nothing.
    Pointer<CgFXState> state = new CgFXState;
    ChunkWriterC memory;
    memory.open_memory("T", 1);
    // Opening the writer may already put bytes in the buffer, so the checks below measure growth
    // from this point.
    const std::size_t before = memory.get_size();
    EXPECT_EQ(state->SaveDudaState(memory), 0);
    EXPECT_EQ(memory.get_size(), before);
    state->SetFlag(1);
    EXPECT_EQ(state->SaveDudaState(memory), 0);
    ASSERT_EQ(memory.get_size(), before + 4);
    EXPECT_EQ(std::vector<std::uint8_t>(memory.get_data() + before, memory.get_data() + before + 4),
              (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));

    Bound bound([](FakeCgFXEffect& e) { e.AddMatrix(0, "World"); });
    FileHandleC* file = bound.files.Handle(0);
    const std::string path = test_support::UniqueTempPath("cgfx.dmo");
    ChunkWriterC writer;
    ASSERT_EQ(writer.open(path.c_str(), "T", 1), 0u);
    writer.begin_chunk(1, 1);
    EXPECT_EQ(bound.state->SaveDudaState(writer), 0);
    writer.end_chunk();
    // The writer is closed before the reader opens the same path, so that everything written is in
    // the file.
    ASSERT_EQ(writer.close(), 0u);

    ChunkReaderC reader(nullptr);
    ASSERT_EQ(reader.open(path.c_str(), "T", 1), 0u);
    ASSERT_EQ(reader.open_chunk(), 0u);
    Pointer<CgFXState> loaded = new CgFXState;
    loaded->SetFlag(1);
    EXPECT_EQ(loaded->LoadDudaState(reader), 0);
    ASSERT_EQ(reader.get_patch_count(), 1);
    // Loading cannot produce the file pointer itself. It registers a patch that carries the file's
    // id and the slot to be filled later.
    EXPECT_EQ(reader.get_patch_index(0), file->get_id());
    EXPECT_EQ(loaded->GetHolderQuantity(), 0);  // the file is not known yet
    *reader.get_patch_slot(0) = file;           // the document resolves its references
    // Nothing is called on the state between the filling of its slot and this line, so the state
    // has to find the file and build its holders by itself.
    EXPECT_TRUE(loaded->GetEffect());
    EXPECT_EQ(loaded->GetHolderQuantity(), 1);
    EXPECT_EQ(loaded->GetBinding(CgFXState::WORLD), 0);

    std::vector<FileHandleC*> exposed;
    bound.host.fileList = &exposed;
    loaded->ExposeFileParams(&bound.host);
    EXPECT_EQ(exposed, std::vector<FileHandleC*>{file});
    // The reader lets go of the file before it is removed, because Windows refuses to delete a
    // file that is still open.
    reader.close();
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace Vesk
