/*
 * Feeds layout strings and their values to BuildDialogModel and checks the resulting model: where
 * controls land, which styles and bindings they carry, and which layouts are refused. The parser
 * walks the string and takes values from the list as letters need them, so a string and its list
 * must agree in order and kind. Most of the checking is one table of layouts; the two later tests
 * look at what the table leaves out, namely styles with bindings, and the limits on nesting and
 * counts.
 */
#include "plugins/dialog/LayoutEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Placed
{
    int id, x, y, width, height;
    bool operator==(const Placed&) const = default;
};

// GoogleTest prints mismatched items through this, so a failed row shows positions and sizes
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Placed& p)
{
    return out << "{" << p.id << ": " << p.x << "," << p.y << " " << p.width << "x" << p.height << "}";
}

struct Case
{
    const char* layout;
    int width, minimum_height;
    LayoutValues values;
    // When this is false, the sizes and items after it are not looked at.
    bool built;
    int dialog_width, dialog_height;
    std::vector<Placed> items;
};

// The table's bindings point at these. Building does not judge the value: 15 lies outside the 0 to
// 10 range of the "is" row, and that layout is still built.
int g_value = 15;
double g_double = 1;
uint32_t g_colour = 0;
char g_text[16] = "abc";

} // namespace

TEST(LayoutEngineTest, LayoutsPlaceTheirControlsOrAreMalformed)
{
    // A text takes two values, its string and style; a button takes three, with its id last.
    const LayoutValues invalid_path = {"File not found on specified path.", 0, "Browse", 0x10300, 1,
                                       "Cancel", 0x10301, 2};
    // Enough for three buttons, so the malformed rows that use it fail for their brackets or
    // columns and not for want of values. Values left over are no error: "2(<b> <b>)" uses six of
    // the nine.
    const LayoutValues buttons3 = {"a", 0, 1, "b", 0, 2, "c", 0, 3};
    // Controls keep 4 units from each side and columns stand 2 apart. At width 200 that leaves
    // 192, so four columns are (192 - 6) / 4 = 46 wide, and the third starts at 4 + 2 * 48 = 100.
    // A width of 50 gives a dialog 100 wide, but its button is still laid out within 50, as 50 - 8
    // = 42. A group box follows its contents in the list and so takes the later id. Swatches count
    // up from 0xEF01, apart from the ids that start at 200.
    const Case cases[] = {
        // The text on its own line; the buttons in the third and fourth of four columns.
        {"s4(2<><b><b>)", 200, 1, invalid_path, true, 200, 38,
         {{200, 4, 4, 192, 8}, {1, 100, 14, 46, 16}, {2, 148, 14, 46, 16}}},
        {"", 50, 0, {}, true, 100, 10, {}},
        {"b", 50, 60, {"x", 0, 1}, true, 100, 60, {{1, 4, 4, 42, 16}}},
        {"2(<b><b><b>)", 200, 1, buttons3, false, 0, 0, {}},
        {"2(<b>b)", 200, 1, buttons3, false, 0, 0, {}},
        {"2(2(<b>))", 200, 1, buttons3, false, 0, 0, {}},
        {"<b>", 200, 1, buttons3, false, 0, 0, {}},
        {"2(<b]", 200, 1, buttons3, false, 0, 0, {}},
        {"2(<b", 200, 1, buttons3, false, 0, 0, {}},
        {"0(<b>)", 200, 1, buttons3, false, 0, 0, {}},
        {"2(<b> <b>)", 200, 1, buttons3, true, 200, 28, {{1, 4, 4, 95, 16}, {2, 101, 4, 95, 16}}},
        {"[s]", 200, 1, {"Group", "t", 0}, true, 200, 32, {{200, 8, 14, 184, 8}, {201, 4, 4, 192, 22}}},
        {"[s>", 200, 1, {"Group", "t", 0}, false, 0, 0, {}},
        {"[s", 200, 1, {"Group", "t", 0}, false, 0, 0, {}},
        {"2([s])", 200, 1, {"Group", "t", 0}, false, 0, 0, {}},
        // A labelled field: the label left, 2 below the top; the field flush right; two ids.
        {"is", 200, 1, {"Count", 0, 0, 50, &g_value, "%d", 0, 10, "t", 0}, true, 200, 32,
         {{200, 4, 6, 140, 8}, {201, 146, 4, 50, 12}, {202, 4, 18, 192, 8}}},
        {"c", 200, 1, {"Pick", 0, 60, "a\nb", &g_value}, true, 200, 22, {{200, 4, 6, 130, 8}, {201, 136, 4, 60, 612}}},
        {"v?gs", 200, 1, {10, 20, "t", 0}, true, 200, 28, {{200, 24, 14, 192, 8}}},
        {"xxa", 200, 1, {0, 6, &g_colour, 0, 6, &g_colour, 9, 300}, true, 200, 35,
         {{0xEF01, 4, 4, 192, 6}, {0xEF02, 4, 12, 192, 6}, {300, 4, 20, 192, 9}}},
        {"ed", 200, 1, {"Name", 0, 0, 80, g_text, 16, "Scale", 0, 0, 40, &g_double, "%.2f", 0.5, 2.0}, true, 200, 36,
         {{200, 4, 6, 110, 8}, {201, 116, 4, 80, 12}, {202, 4, 20, 150, 8}, {203, 156, 18, 40, 12}}},
        // Values run out, or are of the wrong kind.
        {"s", 200, 1, {}, false, 0, 0, {}},
        {"b", 200, 1, {"x", 0, 1.0}, false, 0, 0, {}},
        {"h", 200, 1, {"x", 0, &g_double}, false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        DialogModel model;
        // A wrong outcome ends the whole test, so later rows are not tried; the trace names the
        // layout that failed.
        ASSERT_EQ(BuildDialogModel("T", c.width, c.minimum_height, c.layout, c.values, model), c.built);
        if (!c.built)
            continue;
        EXPECT_EQ(model.width, c.dialog_width);
        EXPECT_EQ(model.height, c.dialog_height);
        std::vector<Placed> placed;
        for (const LayoutItem& item : model.items)
            placed.push_back({item.id, item.x, item.y, item.width, item.height});
        EXPECT_EQ(placed, c.items);
    }
}

// An item's style is 0x50000000 combined with the style from the values and the bits of its kind:
// the check box adds 3, the radio button 9. The push button's 0x10301 thus becomes 0x50010301.
TEST(LayoutEngineTest, ControlsCarryTheirKindsStylesAndBindings)
{
    DialogModel model;
    int check = 0, radio = 0;
    ASSERT_TRUE(BuildDialogModel("T", 200, 1, "shrb", {"text", 1, "check", 0, &check, "radio", 0, &radio, "go", 0x10301, 1},
                                 model));
    ASSERT_EQ(model.items.size(), 4u);
    EXPECT_EQ(model.items[0].kind, LayoutControl::Static);
    EXPECT_EQ(model.items[0].style, 0x50000001u);
    EXPECT_EQ(model.items[0].text, "text");
    EXPECT_EQ(model.items[1].style, 0x50000003u);
    EXPECT_EQ(model.items[2].style, 0x50000009u);
    EXPECT_EQ(model.items[3].style, 0x50010301u);
    // Only the check box and the radio button edit a variable, so the text and the push button get
    // no binding. A binding keeps the caller's pointer, which must stay valid as long as the
    // binding is used.
    ASSERT_EQ(model.bindings.size(), 2u);
    EXPECT_EQ(model.bindings[0].kind, BindingKind::Check);
    EXPECT_EQ(model.bindings[0].id, 201);
    EXPECT_EQ(model.bindings[0].int_value, &check);
    EXPECT_EQ(model.bindings[1].kind, BindingKind::Radio);
    EXPECT_EQ(model.bindings[1].int_value, &radio);
}

// However deep a layout nests, it cannot run the parser out of stack.
TEST(LayoutEngineTest, NestingIsBounded)
{
    // One title for each group box, with plenty to spare: the layout 100 deep is refused for its
    // depth and not because values run out.
    LayoutValues titles(200, "g");
    DialogModel model;
    EXPECT_TRUE(BuildDialogModel("T", 400, 1, (std::string(10, '[') + std::string(10, ']')).c_str(), titles, model));
    EXPECT_FALSE(BuildDialogModel("T", 400, 1, (std::string(100, '[') + std::string(100, ']')).c_str(), titles, model));
    // A count of a hundred thousand digits saturates instead of overflowing.
    EXPECT_TRUE(BuildDialogModel("T", 400, 1, (std::string(100000, '1') + "(<>)").c_str(), {}, model));
}
