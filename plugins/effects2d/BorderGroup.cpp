/*
 * Creates the border's seven parameters and samples them into plain fields. Evaluate goes through
 * the same single-parameter getters that callers can use directly, and a corner is translated to
 * its parameter id through a table because the two orders differ.
 */
#include "plugins/effects2d/BorderGroup.h"

#include "kit/core/ColorParamC.h"
#include "kit/core/IntParamC.h"
#include "kit/core/Vector2ParamC.h"

namespace {

// The shift parameter of each corner of the shift list.
constexpr int32_t kShiftParam[4] = {BorderGroup::BL_SHIFT, BorderGroup::BR_SHIFT, BorderGroup::UR_SHIFT,
                                    BorderGroup::UL_SHIFT};

} // namespace

BorderGroup::BorderGroup(EffectPluginC* parent, int32_t group_id) : FixedParamGroupOf(parent, group_id)
{
    set_name("Border");
    // Chunk numbers here do not follow the parameter ids. Loading finds a parameter by its chunk,
    // so a changed number would leave the value from an earlier save unread.
    IntParamC* border = add(IntParamC::create_new(this, "Border", 0, BORDER, 0x2, true, 0, 1, 1), 0x5000);
    border->add_label_text(0, "Disabled");
    border->add_label_text(1, "Enabled");
    add(ColorParamC::create_new(this, "Color", RgbaC(0, 0, 0, 1), COLOR, 0x10, true), 0x3000);
    add(IntParamC::create_new(this, "Size", 2, SIZE, 0x1, true, 0, 10000, 1), 0x7000);
    // Held and saved with the bottom-left shift before the bottom-right one, whose ids run the
    // other way.
    const struct {
        const char* name;
        int32_t id;
        uint32_t chunk;
    } shifts[] = {{"UL Shift", UL_SHIFT, 0x8000}, {"UR Shift", UR_SHIFT, 0x8001}, {"BL Shift", BL_SHIFT, 0x8002},
                  {"BR Shift", BR_SHIFT, 0x8003}};
    for (const auto& s : shifts)
        add(Vector2ParamC::create_new(this, s.name, Vec2C(), s.id, 0x1, true, Vec2C(), Vec2C(), 1.0f), s.chunk);
}

void BorderGroup::Evaluate(int32_t time)
{
    if (!has_params())
        return;
    // The switch is stored before the early return, so a border turned off is seen as off although
    // its other fields are old.
    enabled = IsEnabled(time);
    if (!enabled)
        return;
    color = GetColor(time);
    size = GetSize(time);
    for (int c = 0; c < 4; ++c)
        shifts[c] = GetShift(Corner(c), time);
}

bool BorderGroup::IsEnabled(int32_t time) const
{
    return ReadInt(BORDER, time) != 0;
}

int32_t BorderGroup::GetSize(int32_t time) const
{
    return ReadInt(SIZE, time);
}

RgbaC BorderGroup::GetColor(int32_t time) const
{
    RgbaC v;
    param<ColorParamC>(COLOR)->get_val(time, v);
    return v;
}

Vec2C BorderGroup::GetShift(Corner corner, int32_t time) const
{
    Vec2C v;
    // The corner is used as an index unchecked and must be 0 to 3: BOTTOM_LEFT is 0 and reads id
    // 6, UPPER_LEFT is 3 and reads id 3.
    param<Vector2ParamC>(kShiftParam[corner])->get_val(time, v);
    return v;
}
