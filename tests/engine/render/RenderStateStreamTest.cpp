// Every render-state class in the scene stream: the bytes after its Object record, its disk-use
// figure, and a load that gives back the same bytes.

#include "engine/core/Texture.h"
#include "engine/render/CgFXState.h"
#include "engine/render/LightState.h"
#include "engine/render/TextureState.h"
#include "engine/render/ValueStates.h"
#include "tests/engine/core/ByteWriter.h"
#include "tests/engine/core/StreamChecks.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vesk {
namespace {

using Fixture::Bytes;
using Fixture::BytesAfterObjectRecord;
using Fixture::LoadBytes;
using Fixture::SaveBytes;
using Fixture::SaveRootsCheckingSizes;

// One table row. The make function builds a new state on each call, so a row can't disturb
// another, and expected lists just the class's own fields in stream order. The bytes shared by all
// objects are cut off before the comparison.
struct StreamCase {
    const char* name;
    std::function<Pointer<RenderState>()> make;
    Bytes expected;  // after the Object record
};

// Wraps a new T with its constructor values untouched, which lets a table row name
// Default<AlphaState> where make is expected instead of spelling out a lambda.
template <class T>
Pointer<RenderState> Default()
{
    return new T;
}

// Three floats, 12 bytes, copied raw into the "fog set" row. They must match the colour that row's
// lambda assigns.
const Bytes kColorHalf = Bytes().F32(0.5f).F32(0.25f).F32(0.125f);

std::vector<StreamCase> Cases()
{
    return {
        {"alpha default", Default<AlphaState>, Bytes().U8(0).I32(4).I32(5).U8(0).I32(7).F32(0.0f)},
        {"alpha set",
         [] {
             // Each field differs from the default row, so one that is skipped or swapped changes
             // the bytes. The factors go out as 8 and 1 against the default 4 and 5, and the
             // comparison as 6 against 7.
             auto* s = new AlphaState;
             s->blendEnabled = 1, s->srcBlend = SBF_SRC_ALPHA_SATURATE, s->dstBlend = DBF_ONE;
             s->testEnabled = 1, s->test = CF_GEQUAL, s->reference = 0.5f;
             return Pointer<RenderState>(s);
         },
         Bytes().U8(1).I32(8).I32(1).U8(1).I32(6).F32(0.5f)},
        {"dither default", Default<DitherState>, Bytes().U8(0)},
        {"cull default", Default<CullState>, Bytes().U8(1).I32(0).I32(1)},
        {"cull face out of range",
         [] {
             // A face number of 5 is written as it stands and survives the reload, so neither
             // saving nor loading clamps it.
             auto* s = new CullState;
             s->cullFace = 5;
             return Pointer<RenderState>(s);
         },
         Bytes().U8(1).I32(0).I32(5)},
        {"fog default", Default<FogState>,
         Bytes().U8(0).F32(0).F32(1).F32(1).F32(0).F32(0).F32(0).I32(0).I32(0)},
        {"fog set",
         [] {
             // The stream order is flag, start, end, density, three colour floats, then the
             // density function as 2 and the apply function as 1.
             auto* s = new FogState;
             s->enabled = 1, s->start = 2, s->end = 8, s->density = 0.5f, s->color = {0.5f, 0.25f, 0.125f};
             s->densityFunction = FogFields::DF_EXPSQR, s->applyFunction = FogFields::AF_PIXEL;
             return Pointer<RenderState>(s);
         },
         Bytes().U8(1).F32(2).F32(8).F32(0.5f).Raw(kColorHalf.data.data(), 12).I32(2).I32(1)},
        {"material default", Default<MaterialState>,
         Bytes().F32(0).F32(0).F32(0).F32(0.2f).F32(0.2f).F32(0.2f).F32(0.8f).F32(0.8f).F32(0.8f)
             .F32(0).F32(0).F32(0).F32(1).F32(1)},
        {"polygon offset flags in a row",
         [] {
             // The flag between these two stays 0, so the bytes read 1, 0, 1 and show that each
             // flag has its own byte in a fixed place.
             auto* s = new PolygonOffsetState;
             s->fillEnabled = 1, s->pointEnabled = 1, s->scale = 3, s->bias = 4;
             return Pointer<RenderState>(s);
         },
         Bytes().U8(1).U8(0).U8(1).F32(3).F32(4)},
        {"shade default", Default<ShadeState>, Bytes().I32(1)},
        {"cgfx: the Object record alone",
         [] {
             // A flag and a name are set, yet nothing follows the Object record. The disk-use
             // check then expects exactly the Object figure plus 0.
             auto* s = new CgFXState;
             s->SetFlag(1);
             s->SetName("glow.fx");
             return Pointer<RenderState>(s);
         },
         Bytes()},
        {"vertex colour default", Default<VertexColorState>, Bytes().I32(0).I32(1)},
        {"wireframe default", Default<WireframeState>, Bytes().U8(0)},
        {"z-buffer default", Default<ZBufferState>, Bytes().U8(0).U8(0).I32(7)},
        {"texture units 1 and 3 empty",
         [] {
             // The four numbers are link ids, one per unit. The state itself takes id 1, so its
             // textures become 2 and 3 in unit order, and an empty unit is written as 0.
             auto* s = new TextureState;
             s->SetTexture(0, new Texture);
             s->SetTexture(2, new Texture);
             return Pointer<RenderState>(s);
         },
         Bytes().I32(2).I32(0).I32(3).I32(0)},
        {"texture none", Default<TextureState>, Bytes().I32(0).I32(0).I32(0).I32(0)},
        {"lights in slots 0 and 1",
         [] {
             // Attaching fills the slots from the front, whatever the light's class. Eight ids are
             // written even when most slots are empty: 2, 3 and six zeros.
             auto* s = new LightState;
             s->AttachLight(new PointLight);
             s->AttachLight(new AmbientLight);
             return Pointer<RenderState>(s);
         },
         Bytes().I32(2).I32(3).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0)},
    };
}

TEST(RenderStateStreamTest, RecordsAfterTheObjectPart)
{
    for (const StreamCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        Pointer<RenderState> state = c.make();
        EXPECT_EQ(BytesAfterObjectRecord(*state), c.expected.data);
        // The qualified call bypasses the override and gives the base figure alone, so the
        // difference must equal the class's own byte count.
        EXPECT_EQ(state->GetDiskUsed(), state->Object::GetDiskUsed() + c.expected.Size());

        const std::vector<std::uint8_t> saved = SaveRootsCheckingSizes({state});
        Stream loaded;
        ASSERT_TRUE(LoadBytes(loaded, saved));
        // Just the root counts here. The textures and lights of the slot rows are saved as records
        // too, yet the count stays 1.
        ASSERT_EQ(loaded.GetObjectCount(), 1);
        EXPECT_EQ(&loaded.GetObjectAt(0)->GetType(), &state->GetType());
        // Saving the loaded copy must give the same bytes, which exposes a field that is read in a
        // different order than it is written.
        EXPECT_EQ(SaveBytes(loaded), saved);
    }
}

TEST(RenderStateStreamTest, AStoredFlagOfTwoLoadsAsOne)
{
    // Built by hand because the first flag byte is 2, a value other than 0 or 1. The type name
    // selects the class to create, and 1 is the record's id.
    const Bytes stored = Bytes().Top().Obj("WmlZBufferState", 1).U8(2).U8(0).I32(3);
    Stream stream;
    ASSERT_TRUE(LoadBytes(stream, stored.data));
    auto* z = As<ZBufferState>(stream.GetObjectAt(0));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->enabled, 1);
    EXPECT_EQ(z->writable, 0);
    EXPECT_EQ(z->compare, CF_LEQUAL);
    // The normalised flag is what gets saved, so this stream comes back with 1 where it held 2.
    EXPECT_EQ(BytesAfterObjectRecord(*z), Bytes().U8(1).U8(0).I32(3).data);
}

// Slots come back holding the objects saved with them, and an id that names nothing loads empty.
TEST(RenderStateStreamTest, SlotsLinkToTheirObjects)
{
    Pointer<TextureState> textures = new TextureState;
    Pointer<Texture> wall = new Texture;
    wall->SetName("wall");
    textures->SetTexture(3, wall.Get());
    Stream stream;
    // The texture state is the sole root passed in. The texture travels along because a slot
    // refers to it.
    ASSERT_TRUE(LoadBytes(stream, SaveRootsCheckingSizes({textures})));
    auto* loaded = As<TextureState>(stream.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    // The quantity counts filled slots, not the highest index: unit 3 alone gives 1.
    EXPECT_EQ(loaded->GetQuantity(), 1);
    ASSERT_NE(loaded->GetTexture(3), nullptr);
    EXPECT_STREQ(loaded->GetTexture(3)->GetName(), "wall");

    const Bytes dangling = Bytes().Top().Obj("WmlLightState", 1).I32(9).I32(1).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0);
    Stream other;
    // An id that can't be linked empties its slot but doesn't fail the load.
    ASSERT_TRUE(LoadBytes(other, dangling.data));
    auto* lights = As<LightState>(other.GetObjectAt(0));
    ASSERT_NE(lights, nullptr);
    EXPECT_EQ(lights->GetQuantity(), 0);  // 9 names no record; 1 is the state itself, not a light
}

}  // namespace
}  // namespace Vesk
