// The dialog template a layout dialog is made from: its bytes, and the controls the dialog
// manager's stand-in reads back from them.
#include "platform/MessageBox.h"
#include "platform/dialog/FormTemplate.h"
#include "plugins/dialog/DialogRunner.h"
#include "plugins/dialog/LayoutDialogs.h"
#include "plugins/dialog/LayoutEngine.h"
#include "plugins/dialog/LayoutTemplate.h"
#include "plugins/dialog/ScriptedRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::FormControlKind;

uint16_t Word(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

uint32_t Dword(const std::vector<uint8_t>& b, size_t at)
{
    return Word(b, at) | static_cast<uint32_t>(Word(b, at + 2)) << 16;
}

std::vector<uint8_t> Template(const char* layout, const LayoutValues& values, const char* title = "Invalid path")
{
    DialogModel model;
    EXPECT_TRUE(BuildDialogModel(title, 200, 1, layout, values, model));
    std::vector<uint8_t> block;
    EXPECT_TRUE(WriteLayoutTemplate(model, block));
    return block;
}

const LayoutValues kInvalidPath = {"File not found on specified path.", 0, "Browse", 0x10301, 1, "Cancel", 0x10300, 2};

} // namespace

TEST(LayoutTemplateTest, TheHeaderTitleAndFaceComeFirst)
{
    const std::vector<uint8_t> b = Template("s4(2<><b><b>)", kInvalidPath, "Ab");
    ASSERT_EQ(b.size(), kLayoutTemplateSize);
    EXPECT_EQ(Word(b, 0), 1);      // version
    EXPECT_EQ(Word(b, 2), 0xFFFF); // extended
    EXPECT_EQ(Dword(b, 4), 0u);
    EXPECT_EQ(Dword(b, 8), 0u);
    EXPECT_EQ(Dword(b, 12), 0x80C808C0u);
    EXPECT_EQ(Word(b, 16), 3); // items
    EXPECT_EQ(Word(b, 18), 0); // at (0, 0)
    EXPECT_EQ(Word(b, 20), 0);
    EXPECT_EQ(Word(b, 22), 200);
    EXPECT_EQ(Word(b, 24), 38);
    EXPECT_EQ(Word(b, 26), 0); // no menu
    EXPECT_EQ(Word(b, 28), 0); // the default class
    EXPECT_EQ(Word(b, 30), 'A');
    EXPECT_EQ(Word(b, 32), 'b');
    EXPECT_EQ(Word(b, 34), 0);
    EXPECT_EQ(Word(b, 36), 8);
    EXPECT_EQ(Word(b, 38), 400);
    EXPECT_EQ(Word(b, 42), 'M');
    // "MS Sans Serif" and its end run to byte 70; the first item starts on the next 4-byte bound.
    EXPECT_EQ(Word(b, 66), 'f');
    EXPECT_EQ(Word(b, 68), 0);
    EXPECT_EQ(Dword(b, 72 + 8), 0x50000000u); // the static text's style
    EXPECT_EQ(Word(b, 72 + 12), 4);           // x
    EXPECT_EQ(Word(b, 72 + 18), 8);           // height
    EXPECT_EQ(Dword(b, 72 + 20), 200u);       // id
    EXPECT_EQ(Word(b, 72 + 24), 0xFFFF);
    EXPECT_EQ(Word(b, 72 + 26), 0x0082); // STATIC
    EXPECT_EQ(Word(b, 72 + 28), 'F');
}

// Each letter makes the control its class and style say.
TEST(LayoutTemplateTest, TheDialogIsMadeFromItsTemplate)
{
    int value = 0;
    double number = 0;
    char text[8] = "x";
    uint32_t colour = 0;
    std::time_t when = 0;
    const std::vector<uint8_t> b = Template("[sbbhreicdtxa]", {"Group", "Static", 0, "Push", 0, 7, "Default", 1, 1,
                                                            "Check", 0, &value, "Radio", 0, &value, "E", 0, 0, 40,
                                                            text, 8, "I", 0, 0, 40, &value, "%d", 0, 0, "C", 0, 40,
                                                            "a", &value, "D", 0, 0, 40, &number, "%g", 0.0, 0.0, "T",
                                                            0, "", 0, 60, &when, 0, 8, &colour, 12, 300});
    platform::Form form;
    ASSERT_TRUE(platform::ReadFormTemplate(b.data(), b.size(), form));
    EXPECT_EQ(form.title, "Invalid path");
    const struct {
        int id;
        FormControlKind kind;
    } cases[] = {
        {200, FormControlKind::Static},   {7, FormControlKind::Button},      {1, FormControlKind::DefaultButton},
        {201, FormControlKind::CheckBox}, {202, FormControlKind::Radio},     {204, FormControlKind::Edit},
        {206, FormControlKind::Edit},     {208, FormControlKind::Combo},     {210, FormControlKind::Edit},
        {212, FormControlKind::DateTime}, {0xEF01, FormControlKind::OwnerDrawn}, {300, FormControlKind::OwnerDrawn},
        {213, FormControlKind::GroupBox},
    };
    ASSERT_EQ(form.controls.size(), 18u);
    for (const auto& c : cases) {
        const platform::FormControl* control = form.find(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(control->kind, c.kind) << c.id;
    }
    EXPECT_EQ(form.find(204)->text, "x"); // the edit starts with the buffer's text
    EXPECT_EQ(form.find(213)->text, "Group");
}

// Texts are widened byte by byte and narrowed back, so UTF-8 survives the template.
TEST(LayoutTemplateTest, TextsComeBackByteForByte)
{
    const std::vector<uint8_t> b = Template("s", {"Gr\xc3\xb6\xc3\x9f" "e", 0}, "\xc3\xa9t\xc3\xa9");
    platform::Form form;
    ASSERT_TRUE(platform::ReadFormTemplate(b.data(), b.size(), form));
    EXPECT_EQ(form.title, "\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(form.controls.at(0).text, "Gr\xc3\xb6\xc3\x9f" "e");
}

// A block that ends early or is not a template makes no dialog, wherever it is cut.
TEST(LayoutTemplateTest, AMalformedBlockMakesNoDialog)
{
    std::time_t when = 0;
    const std::vector<uint8_t> b =
        Template("s4(2<><b><b>)t", {"Text", 0, "OK", 0, 1, "Cancel", 0, 2, "When", 0, "", 0, 60, &when}, "Ab");
    size_t end = 72;
    platform::Form form;
    // The last item ends where the zero fill no longer changes what is read.
    while (end < b.size() && !platform::ReadFormTemplate(b.data(), end, form))
        ++end;
    ASSERT_LT(end, b.size());
    for (size_t cut = 0; cut < end; ++cut)
        EXPECT_FALSE(platform::ReadFormTemplate(b.data(), cut, form)) << cut;
    std::vector<uint8_t> other = b;
    other[2] = 0; // not extended
    EXPECT_FALSE(platform::ReadFormTemplate(other.data(), other.size(), form));
    other = b;
    other[72 + 26] = 0x99; // no class the window draws
    EXPECT_FALSE(platform::ReadFormTemplate(other.data(), other.size(), form));
}

// A layout whose template would pass the block's end, or whose controls lie beyond 16-bit
// positions, is a dialog that cannot be made.
TEST(LayoutTemplateTest, ATemplateThatDoesNotFitIsNotShown)
{
    const std::string long_text(600, 'w');
    std::string many;
    LayoutValues values;
    for (int i = 0; i < 100; ++i) {
        many += 's';
        values.push_back(long_text.c_str());
        values.push_back(0);
    }
    const struct {
        std::string layout;
        LayoutValues values;
    } cases[] = {{many, values}, {"v s", {40000, "far", 0}}};
    for (const auto& c : cases) {
        DialogModel model;
        ASSERT_TRUE(BuildDialogModel("T", 200, 1, c.layout.c_str(), c.values, model));
        std::vector<uint8_t> block;
        EXPECT_FALSE(WriteLayoutTemplate(model, block));
        ScriptedDialogRunner runner;
        SetDialogRunner(&runner);
        std::vector<std::string> boxes;
        platform::SetMessageBoxObserver([&](const char* title, const char*) { boxes.push_back(title); });
        EXPECT_EQ(ShowLayoutDialog("T", 200, 1, c.layout.c_str(), c.values), -1);
        platform::SetMessageBoxObserver({});
        SetDialogRunner(nullptr);
        EXPECT_TRUE(runner.shown.empty());
        EXPECT_EQ(boxes, std::vector<std::string>{"Error"});
    }
}
