// What RotoSphere, RotoBox and D-Irido share: descriptors, groups, the quad and its box, the hit
// test, the default parameter and file, the Selection refill and the effects' chunks.
#include "kit/core/ColorParamC.h"
#include "kit/core/FileParamC.h"
#include "kit/core/FloatParamC.h"
#include "kit/core/IntParamC.h"
#include "kit/core/KeyTrackC.h"
#include "kit/core/ParamListGroupC.h"
#include "kit/core/Vector2ParamC.h"
#include "plugins/RotoBoxDesc.h"
#include "plugins/RotoSphereDesc.h"
#include "plugins/XImageDesc.h"
#include "plugins/effects2d/BlurGroup.h"
#include "plugins/effects2d/BorderGroup.h"
#include "plugins/effects2d/ListParamGroup.h"
#include "plugins/effects2d/RenderStateGroup.h"
#include "plugins/effects2d/RotoBoxEffect.h"
#include "plugins/effects2d/RotoSphereEffect.h"
#include "plugins/effects2d/XImageEffect.h"
#include "tests/plugins/effects2d/Effects2DSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <typeinfo>

using namespace effects2d_test;

namespace {

// Used by Owned below, so that effects made in a test are released on every way out of it, a
// failed ASSERT included.
struct Release
{
    void operator()(PluginObjectC* p) const { p->release(); }
};
template <class T>
using Owned = std::unique_ptr<T, Release>;

template <class T>
Owned<T> Made(const OpenGLPluginDesc& desc)
{
    // If the descriptor makes something other than a T, the cast yields an empty pointer.
    return Owned<T>(dynamic_cast<T*>(desc.create()));
}

} // namespace

TEST(EffectFrameTest, DescriptorsMakeTheirEffectsWithTheirGroups)
{
    struct Group
    {
        const char* name;
        // Group ids are not unique: "Transform" and "Render" both have 0. That is why the groups
        // are looked up by index here and the id is only compared.
        int32_t id;
        const std::type_info& type;
    };
    const struct
    {
        const OpenGLPluginDesc* desc;
        const char* name;
        std::vector<Group> groups;
    } cases[] = {
        {&RotoSphereDesc, "RotoSphere",
         {{"Transform", 0, typeid(ParamListGroupC)}, {"Attributes", 1, typeid(ListParamGroup)},
          {"Render", 0, typeid(RenderStateGroup)}, {"Effect", 3, typeid(ParamListGroupC)}}},
        {&RotoBoxDesc, "RotoBox",
         {{"Transform", 0, typeid(ParamListGroupC)}, {"Attributes", 1, typeid(ListParamGroup)},
          {"Render", 0, typeid(RenderStateGroup)}, {"Effect", 3, typeid(ParamListGroupC)}}},
        {&XImageDesc, "D-Irido",
         {{"Transform", 0, typeid(ParamListGroupC)}, {"Attributes", 1, typeid(ListParamGroup)},
          {"Render", 0, typeid(RenderStateGroup)}, {"Border", 0, typeid(BorderGroup)},
          {"Blur", 0, typeid(BlurGroup)}}},
    };
    for (const auto& c : cases) {
        Owned<EffectPluginC> effect = Made<EffectPluginC>(*c.desc);
        ASSERT_TRUE(effect) << c.name;
        EXPECT_STREQ(effect->get_class_name(), c.name);
        EXPECT_EQ(effect->get_class_id(), c.desc->get_class_id());
        // This has to stop the test on a mismatch, because the loop below uses the same index for
        // c.groups.
        ASSERT_EQ(effect->get_group_count(), int32_t(c.groups.size())) << c.name;
        for (int32_t g = 0; g < effect->get_group_count(); ++g) {
            ParamGroupC* group = effect->get_group(g);
            EXPECT_STREQ(group->get_name(), c.groups[g].name);
            EXPECT_EQ(group->get_group_id(), c.groups[g].id) << c.name << " " << g;
            // typeid on the dereferenced pointer gives the dynamic type, so the match is exact and
            // a derived class would fail.
            EXPECT_EQ(typeid(*group), c.groups[g].type) << c.name << " " << g;
        }
        EXPECT_EQ(effect->get_group(int32_t(c.groups.size())), nullptr);
        EXPECT_EQ(effect->get_group(-1), nullptr);
        // Default parameters by kind.
        EXPECT_STREQ(effect->get_default_param(1)->get_name(), "Position");
        EXPECT_STREQ(effect->get_default_param(2)->get_name(), "Rotation");
        EXPECT_STREQ(effect->get_default_param(3)->get_name(), "Scale");
        EXPECT_STREQ(effect->get_default_param(4)->get_name(), "Pivot");
        // The kinds run from 1 to 4, and the values on either side have no parameter.
        EXPECT_EQ(effect->get_default_param(0), nullptr);
        EXPECT_EQ(effect->get_default_param(5), nullptr);
    }
}

TEST(EffectFrameTest, RotoQuadAndBox)
{
    // The picture and its handle are declared before the effects that point to them, so they
    // outlive every pass of the loop.
    FakePicture picture(64, 32);
    FileHandleC file(&picture, nullptr, nullptr, 0);
    struct Case
    {
        bool picture;
        Vec2C position, pivot, scale;
        // The first quad reaches 128 to each side of its position: 100 - 128 = -28 and 100 + 128 =
        // 228 across, 50 - 128 = -78 and 50 + 128 = 178 down. Without a picture the half size is
        // 3200. A pivot of 1 shifts the quad by one half size, from -128..128 to 0..256.
        Rect2C box;
        Vec2C corner0;
    } cases[] = {
        {true, {100, 50}, {0, 0}, {1, 1}, {-28, -78, 228, 178}, {-28, -78}},
        {false, {0, 0}, {0, 0}, {1, 1}, {-3200, -3200, 3200, 3200}, {-3200, -3200}},
        {true, {0, 0}, {1, 0}, {1, 1}, {0, -128, 256, 128}, {0, -128}},        // pivot in units of h
        {true, {0, 0}, {0, 0}, {-1, 1}, {-128, -128, 128, 128}, {128, -128}},  // mirrored, still ordered
    };
    for (const auto& c : cases) {
        RotoBoxEffect effect;
        Param<Vector2ParamC>(effect, "Position")->set_val(0, c.position);
        Param<Vector2ParamC>(effect, "Pivot")->set_val(0, c.pivot);
        Param<Vector2ParamC>(effect, "Scale")->set_val(0, c.scale);
        if (c.picture)
            Param<FileParamC>(effect, "Source")->set_file(0, &file);
        // Rendering works out the corners and the box, which the two checks below read. It has to
        // cope with null arguments here.
        effect.render(0, nullptr, nullptr);
        EXPECT_EQ(effect.get_bbox(), c.box) << c.position.x << " " << c.pivot.x << " " << c.scale.x;
        // With the x scale at -1 the first corner moves to the right side, 128, while the box
        // keeps its smaller values first.
        EXPECT_EQ(effect.GetCorners()[0], c.corner0);
    }
    // Three of the four cases have a picture, and each renders once, so each render updates its
    // picture exactly one time.
    EXPECT_EQ(picture.updates, 3);
}

TEST(EffectFrameTest, RotoHitTestIsEvenOddWithHalfOpenEdges)
{
    RotoSphereEffect effect;
    EXPECT_FALSE(effect.hit_test({0, 0})); // before the first render: four corners (0, 0)
    effect.render(0, nullptr, nullptr);   // -3200 .. 3200
    struct Case
    {
        // Points on the left and upper edges (-3200) count as hits and those on the right and
        // lower edges (3200) do not. A point on an edge shared by two adjoining quads thus belongs
        // to just one of them.
        Vec2C point;
        bool hit;
    } cases[] = {
        {{0, 0}, true},        {{-3200, 0}, true},  {{3200, 0}, false}, {{0, -3200}, true},
        {{0, 3200}, false},    {{-3201, 0}, false}, {{0, 3300}, false}, {{3199.5f, 3199.5f}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(effect.hit_test(c.point), c.hit) << c.point.x << ", " << c.point.y;
}

TEST(EffectFrameTest, SetDefaultFileSetsThePictureUnderTheUndoObject)
{
    FakePicture picture(8, 8);
    FileHandleC file(&picture, nullptr, nullptr, 0);
    for (const OpenGLPluginDesc* desc : {&RotoSphereDesc, &RotoBoxDesc, &XImageDesc}) {
        Owned<EffectPluginC> effect = Made<EffectPluginC>(*desc);
        auto* undo = reinterpret_cast<UndoC*>(&file); // only compared, never used
        effect->begin_editing(undo);
        // The picture parameter is parameter 1 of the Attributes group in all three effects.
        auto* source = dynamic_cast<FileParamC*>(effect->get_group(1)->get_param(1));
        ASSERT_TRUE(source);
        effect->set_default_file(0, &file);
        FileHandleC* handle = nullptr;
        int file_time = 0;
        source->get_file(0, handle, file_time);
        EXPECT_EQ(handle, &file);
        // The source had no undo object before the call, so it must have none afterwards.
        EXPECT_EQ(source->get_undo(), nullptr); // given back what begin_editing returned
    }
}

TEST(EffectFrameTest, SelectionRefillsFromTheMapList)
{
    // Lists of different lengths make the refill first grow the selection and then shrink it.
    FakeMapList three({{"sky", {}}, {"sea", {}}, {"sand", {}}});
    FakeMapList two({{"left", {}}, {"right", {}}});
    FileHandleC three_file(&three, nullptr, nullptr, 0), two_file(&two, nullptr, nullptr, 1);
    const struct
    {
        const OpenGLPluginDesc* desc;
        const char* whole;
    } cases[] = {{&RotoBoxDesc, "whole rotationbackground"}, {&XImageDesc, "whole image"}};
    for (const auto& c : cases) {
        Owned<EffectPluginC> effect = Made<EffectPluginC>(*c.desc);
        ParamGroupC* attributes = effect->get_group(1);
        auto* maps = dynamic_cast<FileParamC*>(attributes->get_param(2));
        auto* selection = dynamic_cast<IntParamC*>(attributes->get_param(3));
        ASSERT_TRUE(maps && selection);
        // Both effects start with the same label for -1. RotoBox shows its own wording only after
        // the first refill.
        EXPECT_STREQ(selection->find_label_text(-1), "whole image");
        // Animated keys go with the refill.
        KeyTrackC* track = KeyTrackC::create_new(KeyTrackC::TYPE_INT);
        const float one = 1;
        track->add_key(0)->set_value(&one);
        track->add_key(10)->set_value(&one);
        selection->set_track(track);
        // Bit 0x1 is raised by hand so that the check after the refill can see it cleared.
        selection->set_flags(selection->get_flags() | ParamC::FLAG_ANIMATED | 0x1);

        maps->set_file(0, &three_file);
        // The 2 is the id of the map list parameter within the group. The answer 1 means the
        // change was handled; the change of parameter 1 further down gets 0.
        EXPECT_EQ(attributes->notify_change(2, 0), 1);
        EXPECT_EQ(selection->get_flags() & 0x101, 0);
        // The test still holds the track, so the refill has to empty it in place and not free it.
        EXPECT_EQ(track->get_key_count(), 0);
        int v = 0;
        selection->get_val(0, v);
        EXPECT_EQ(v, -1);
        EXPECT_EQ(selection->get_min(), -1);
        // Values are map indices with -1 for the whole picture: three maps give the range -1 to 2
        // and 3 + 1 = 4 labels.
        EXPECT_EQ(selection->get_max(), 2);
        ASSERT_EQ(selection->get_label_count(), 4);
        EXPECT_STREQ(selection->find_label_text(-1), c.whole);
        EXPECT_STREQ(selection->find_label_text(2), "sand");

        maps->set_file(0, &two_file);
        attributes->notify_change(2, 0);
        EXPECT_EQ(selection->get_max(), 1);
        EXPECT_STREQ(selection->find_label_text(1), "right");
        // "sand" stood at 2 before. Old labels must go, or the selection would offer a map that
        // the new file lacks.
        EXPECT_EQ(selection->find_label_text(2), nullptr);

        // No file: only the -1 label, the range as it was.
        maps->set_file(0, nullptr);
        attributes->notify_change(2, 0);
        EXPECT_EQ(selection->get_label_count(), 1);
        // The maximum still comes from the two-map file, 2 - 1 = 1.
        EXPECT_EQ(selection->get_max(), 1);
        EXPECT_EQ(attributes->notify_change(1, 0), 0);
    }
    // RotoSphere passes changes through.
    RotoSphereEffect sphere;
    EXPECT_EQ(sphere.get_group(1)->notify_change(2, 0), 0);
    // RotoSphere's Attributes group has no parameter 2 at all, so the change reported above
    // matches nothing.
    EXPECT_EQ(sphere.get_group(1)->get_param_count(), 2);
}

TEST(EffectFrameTest, EveryEffectRoundTripsItsGroups)
{
    for (const OpenGLPluginDesc* desc : {&RotoSphereDesc, &RotoBoxDesc, &XImageDesc}) {
        Owned<EffectPluginC> saved = Made<EffectPluginC>(*desc);
        saved->set_name("layer one");
        Param<Vector2ParamC>(*saved, "Position")->set_val(0, {12, 34});
        // The components are exact binary fractions, so they can be compared for equality after
        // the round trip.
        Param<ColorParamC>(*saved, "Fill Color")->set_val(0, {0.5f, 0.25f, 1, 1});
        static_cast<IntParamC*>(saved->get_group(2)->get_param(RenderStateGroup::LIGHTING))->set_val(0, 1);
        // The last group differs by effect: Blur for D-Irido, Effect for the other two. Its
        // parameter 1 may be a float or an int, so the type is tested here and again after
        // loading.
        ParamGroupC* last = saved->get_group(saved->get_group_count() - 1);
        ParamC* last_param = last->get_param(1);
        if (auto* f = dynamic_cast<FloatParamC*>(last_param))
            f->set_val(0, 77);
        else
            static_cast<IntParamC*>(last_param)->set_val(0, 1);

        Owned<EffectPluginC> loaded = Made<EffectPluginC>(*desc);
        ASSERT_LE(Load(*loaded, Saved(*saved)), IO_END) << desc->get_name();
        EXPECT_STREQ(loaded->get_name(), "layer one");
        Vec2C position;
        Param<Vector2ParamC>(*loaded, "Position")->get_val(0, position);
        EXPECT_EQ(position, Vec2C(12, 34));
        RgbaC fill;
        Param<ColorParamC>(*loaded, "Fill Color")->get_val(0, fill);
        EXPECT_EQ(fill, RgbaC(0.5f, 0.25f, 1, 1));
        int lighting = 0;
        static_cast<IntParamC*>(loaded->get_group(2)->get_param(RenderStateGroup::LIGHTING))->get_val(0, lighting);
        EXPECT_EQ(lighting, 1) << desc->get_name();
        ParamC* loaded_last = loaded->get_group(loaded->get_group_count() - 1)->get_param(1);
        if (auto* f = dynamic_cast<FloatParamC*>(loaded_last)) {
            float v = 0;
            f->get_val(0, v);
            EXPECT_EQ(v, 77) << desc->get_name();
        } else {
            int v = 0;
            static_cast<IntParamC*>(loaded_last)->get_val(0, v);
            EXPECT_EQ(v, 1) << desc->get_name();
        }
    }
}

TEST(EffectFrameTest, AVersionTwoGroupChunkIsSkipped)
{
    RotoSphereEffect saved;
    Param<Vector2ParamC>(saved, "Position")->set_val(0, {5, 6});
    Param<FloatParamC>(saved, "FOV")->set_val(0, 60);
    RotoSphereEffect loaded;
    const auto document = Document([&](ChunkWriterC& w) {
        // Chunk ids rise by 0x1000 per group from 0x2000, so this is the Transform group and
        // 0x5000 below is group 3, Effect. The version 2 chunk comes first on purpose: the reader
        // must step over it cleanly for FOV to load from the next one.
        w.begin_chunk(0x2000, 2);
        saved.get_group(0)->save(&w);
        w.end_chunk();
        w.begin_chunk(0x5000, 1);
        saved.get_group(3)->save(&w);
        w.end_chunk();
    });
    ASSERT_LE(Load(loaded, document), IO_END);
    Vec2C position;
    Param<Vector2ParamC>(loaded, "Position")->get_val(0, position);
    // Position 5, 6 was in the skipped chunk, so the default remains.
    EXPECT_EQ(position, Vec2C(0, 0));
    float fov = 0;
    Param<FloatParamC>(loaded, "FOV")->get_val(0, fov);
    EXPECT_EQ(fov, 60);
}

TEST(EffectFrameTest, ACloneSharesTheGroupsItIsRestoredFrom)
{
    auto* original = new XImageEffect;
    auto* clone = static_cast<XImageEffect*>(original->create_from(original));
    // A clone starts without groups and gets them only in restore. Rendering in between must cope
    // with having none.
    EXPECT_EQ(clone->get_group(0), nullptr);
    clone->render(0, nullptr, nullptr); // nothing to read yet
    clone->restore(original);
    // The pointers are equal, so the clone has no copies of its own and a change made through one
    // effect shows in the other.
    EXPECT_EQ(clone->get_group(4), original->get_group(4));
    clone->release(); // releases none of them
    // The original goes last, since the groups the clone pointed to belong to it.
    original->release();
}

namespace {

// Answers every write inside the top-level chunks it names with a failure of its own choosing;
// writes as usual all the same.
class FaultyWriter : public ChunkWriterC
{
public:
    std::map<uint32_t, uint32_t> faults; // top-level chunk id -> the code its writes return

    uint32_t begin_chunk(uint32_t id, uint32_t version) override
    {
        // The depth is tested before the base call opens the chunk. At 0 the new chunk is a
        // top-level one; nested chunks leave m_top alone, so their writes count towards the part
        // that encloses them.
        if (get_depth() == 0)
            m_top = id;
        return ChunkWriterC::begin_chunk(id, version);
    }
    uint32_t write(const void* buffer, uint32_t count) override
    {
        // The bytes are written first and only the answer is replaced, so the chunk structure
        // stays whole whatever code is returned.
        const uint32_t status = ChunkWriterC::write(buffer, count);
        const auto fault = faults.find(m_top);
        return fault != faults.end() ? fault->second : status;
    }

private:
    uint32_t m_top = 0;
};

} // namespace

// The save answers with the last group's result, not a mix of every part's codes.
TEST(EffectFrameTest, SaveAnswersWithTheLastGroupsResult)
{
    for (const OpenGLPluginDesc* desc : {&RotoSphereDesc, &XImageDesc}) {
        Owned<EffectPluginC> effect = Made<EffectPluginC>(*desc);
        // With four groups RotoSphere ends at 0x2000 + 0x3000 = 0x5000, and D-Irido with five ends
        // at 0x6000.
        const uint32_t first = 0x2000, last = 0x2000 + 0x1000 * uint32_t(effect->get_group_count() - 1);
        const struct
        {
            const char* what;
            std::map<uint32_t, uint32_t> faults;
            uint32_t result;
        } cases[] = {
            {"no fault", {}, IO_OK},
            {"the first group fails", {{first, IO_ERROR}}, IO_OK},
            {"the base part fails", {{0x1000, IO_ERROR}}, IO_OK},
            {"the last group fails", {{last, IO_NOT_OPEN}}, IO_NOT_OPEN},
            {"the first and the last fail", {{first, IO_ERROR}, {last, IO_NOT_OPEN}}, IO_NOT_OPEN}, // not 3 | 5
        };
        for (const auto& c : cases) {
            // The effect is saved straight into this writer, not through Saved(). Inside that
            // helper's outer chunk the effect's own chunks would be nested, and the faults would
            // never match.
            FaultyWriter w;
            w.faults = c.faults;
            w.open_memory("", 0);
            EXPECT_EQ(effect->save(&w), c.result) << desc->get_name() << ": " << c.what;
            // Failing writes must not keep the save from closing each chunk it opened.
            EXPECT_EQ(w.get_depth(), 0);
        }
    }
}
