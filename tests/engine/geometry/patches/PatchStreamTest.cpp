// The patches' stream records, their checks on reading and their field dumps.

#include "engine/core/StringTree.h"
#include "tests/engine/core/StreamChecks.h"
#include "tests/engine/core/StreamTestFixture.h"
#include "tests/engine/geometry/patches/PatchTestKit.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

using namespace Fixture;
using PatchStreamTest = Fixture::StreamTest;

std::vector<Pointer<BezierPatch>> OnePatchOfEachKind()
{
    return {new BezierRectangle2({8, 7, 6, 5, 4, 3, 2, 1, 0}),
            new BezierRectangle3({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}),
            new BezierCylinder2({5, 4, 3, 2, 1, 0}),
            LoadPatch(kPatchKinds[3], {0, 1, 2, 3, 4, 5, 6, 7}, 3),  // a cylinder level only comes from a stream
            new BezierTriangle2({1, 12, 3, 0, 4, 5}),
            new BezierTriangle3({9, 8, 7, 6, 5, 4, 3, 2, 1, 0})};
}

// Saved bytes are what GetDiskUsed counts; read back, each patch is its kind again with its
// degree, indices and cylinder level, and saves the same bytes.
TEST_F(PatchStreamTest, EveryKindRoundTrips)
{
    for (const Pointer<BezierPatch>& patch : OnePatchOfEachKind()) {
        SCOPED_TRACE(patch->GetType().GetName());
        patch->SetName("patch");
        const std::vector<std::uint8_t> bytes = SaveRootsCheckingSizes({Pointer<Object>(patch)});
        Stream stream;
        ASSERT_TRUE(LoadBytes(stream, bytes));
        const auto* loaded = As<BezierPatch>(stream.GetObjectAt(0));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(&loaded->GetType(), &patch->GetType());
        EXPECT_STREQ(loaded->GetName(), "patch");
        EXPECT_EQ(loaded->GetDegree(), patch->GetDegree());
        EXPECT_EQ(loaded->GetIndices(), patch->GetIndices());
        if (const auto* cylinder = As<BezierCylinder>(patch.Get())) {
            EXPECT_EQ(As<BezierCylinder>(loaded)->GetCylinderLevel(), cylinder->GetCylinderLevel());
        }
        EXPECT_EQ(SaveBytes(stream), bytes);
    }
}

// Tessellation reads exactly the kind's number of indices, and a cylinder level sets the grid's
// size, so records that break either are rejected; abstract kinds are never read.
TEST_F(PatchStreamTest, RejectsRecordsItCannotTessellate)
{
    for (const PatchKind& kind : kPatchKinds) {
        SCOPED_TRACE(kind.typeName);
        std::vector<std::int32_t> indices(static_cast<std::size_t>(kind.controls));
        EXPECT_TRUE(LoadPatch(kind, indices));
        indices.push_back(0);
        EXPECT_FALSE(LoadPatch(kind, indices));
        indices.resize(indices.size() - 2);
        EXPECT_FALSE(LoadPatch(kind, indices));
    }
    const PatchKind& cylinder = kPatchKinds[2];
    EXPECT_TRUE(LoadPatch(cylinder, std::vector<std::int32_t>(6), BezierPatch::MAX_LEVEL));
    EXPECT_FALSE(LoadPatch(cylinder, std::vector<std::int32_t>(6), BezierPatch::MAX_LEVEL + 1));
    EXPECT_FALSE(LoadPatch(cylinder, std::vector<std::int32_t>(6), -1));
    for (const char* abstract : {"WmlBezierPatch", "WmlBezierRectangle", "WmlBezierCylinder", "WmlBezierTriangle"}) {
        Bytes bytes;
        bytes.Top().Obj(abstract, 1).I32(2).I32(0);
        Stream stream;
        EXPECT_FALSE(stream.LoadFromMemory(0, bytes.Size(), bytes.data.data())) << abstract;
    }
}

std::vector<std::string> Lines(const StringTree& tree)
{
    std::vector<std::string> lines;
    for (int i = 0; i < tree.GetStringCount(); ++i) lines.push_back(*tree.GetString(i));
    return lines;
}

// Each kind shows its label over its base part; the base part lists the indices' digits with
// no separator.
TEST_F(PatchStreamTest, DumpsEachPartUnderItsBase)
{
    const std::vector<Pointer<BezierPatch>> patches = OnePatchOfEachKind();
    const std::vector<std::vector<std::string>> chains = {
        {"WmlBezierRectangle2", "WmlBezierRectangle"},
        {"WmlBezierRectangle3", "WmlBezierRectangle"},
        {"WmlBezierCylinder2", "WmlBezierCylinder"},
        {"WmlBezierCylinder3", "WmlBezierCylinder"},
        {"WmlBezierTriangle2", "WmlBezierTriangle"},
        {"WmlBezierTriangle3", "WmlBezierTriangle"},
    };
    for (std::size_t k = 0; k < patches.size(); ++k) {
        SCOPED_TRACE(chains[k][0]);
        std::unique_ptr<StringTree> tree = patches[k]->DumpFields(true);
        for (const std::string& label : chains[k]) {
            ASSERT_GE(tree->GetStringCount(), 1);
            EXPECT_EQ(*tree->GetString(0), label);
            tree = tree->GetChild(0)->Expand();
        }
        if (k == 2 || k == 3) {
            tree = patches[k]->DumpFields(true)->GetChild(0)->Expand();
            EXPECT_EQ(Lines(*tree)[1], k == 2 ? "cyln level = 0" : "cyln level = 3");
            tree = tree->GetChild(0)->Expand();
        }
        EXPECT_EQ(*tree->GetString(0), "WmlBezierPatch");
        EXPECT_EQ(tree->GetChild(0)->Expand()->GetString(0)->substr(0, 9), "WmlObject");
    }
    const auto base = patches[4]->DumpFields(true)->GetChild(0)->Expand()->GetChild(0)->Expand();
    EXPECT_EQ(Lines(*base),
              (std::vector<std::string>{"WmlBezierPatch", "degree = 2", "index quantity = 6", "indices = 1123045"}));
}

}  // namespace
}  // namespace Vesk
