#include "binding/VeskPlayerDesc.h"
#include "binding/VeskSceneImporterDesc.h"
#include "plugins/JpgImporterDesc.h"
#include "plugins/PngImporterDesc.h"
#include "plugins/RotoBoxDesc.h"
#include "plugins/RotoSphereDesc.h"
#include "plugins/XImageDesc.h"

#include "generated/BuildSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Expected {
    const OpenGLPluginDesc* desc;
    int32_t type;
    ClassKeyC id;
    ClassKindC kind;
    const char* name;
    const char* description;
    const char* help;
    std::vector<std::string> extensions;
};

} // namespace

// Documents name these classes by id, and the editor shows the texts: each must be exact.
TEST(OpenGLPluginDescTest, DescriptorsAnswerTheirClassesFixedValues)
{
    // Both halves of an id count: the JPG and PNG importers differ only in the last digit of the
    // second half, while RotoBox and XImage share the second half and differ in the first. The
    // space that ends "JPG Image " and "PNG Image " is part of the expected name, since the texts
    // are compared character by character.
    const Expected cases[] = {
        {&XImageDesc, 1, {0x18DA039D, 0xA74B471F}, 0x1000000, "D-Irido", "D-Irido effect", "res://img_help.html", {}},
        {&JpgImporterDesc, 2, {0x12C4AA04, 0xEA423B33}, 0x2000001, "JPG Image ",
         "Importer for JPG and JPEG-2000 images", "res://jp2help.html", {"jpg", "jp2", "jpc", "j2k", "j2c", "jpx"}},
        {&PngImporterDesc, 2, {0x12C4AA04, 0xEA423B32}, 0x2000001, "PNG Image ", "Importer for PNG images",
         "res://png2help.html", {"png"}},
        {&RotoBoxDesc, 1, {0x28DA139D, 0xA74B471F}, 0x1000000, "RotoBox", "RotoBox effect", "res://rtb_help.html", {}},
        {&RotoSphereDesc, 1, {0x28DA139D, 0xA12B471F}, 0x1000000, "RotoSphere", "RotoSphere effect",
         "res://rts_help.html", {}},
        {&Vesk::VeskSceneImporterDesc, 2, {0x7131F600, 0x848B4C00}, 0x2000000, "Vesk Scene",
         "Importer for Vesk scenes", "res://vesk_help.html", {"vesk"}},
        {&Vesk::VeskPlayerDesc, 1, {0x0A492400, 0x53754F00}, 0x1000000, "Vesk Player", "Vesk Player",
         "res://engine_help.html", {}},
    };
    for (const Expected& e : cases) {
        const PluginClass::ClassDescC& d = *e.desc;
        SCOPED_TRACE(e.name);
        EXPECT_EQ(d.get_class_type(), e.type);
        EXPECT_EQ(d.get_class_id(), e.id);
        EXPECT_EQ(d.get_class_kind(), e.kind);
        EXPECT_STREQ(d.get_name(), e.name);
        EXPECT_STREQ(d.get_description(), e.description);
        EXPECT_STREQ(d.get_help_file(), e.help);
        EXPECT_STREQ(d.get_author(), GD_AUTHOR);
        EXPECT_STREQ(d.get_copyright(), GD_COPYRIGHT);
        EXPECT_STREQ(d.get_url(), GD_WEB_ADDRESS);
        // A count larger than the table's would make the loop below read past the end of
        // e.extensions, so a mismatch stops the test here.
        ASSERT_EQ(d.get_extension_count(), static_cast<int32_t>(e.extensions.size()));
        for (int32_t i = 0; i < d.get_extension_count(); ++i)
            EXPECT_EQ(d.get_extension(i), e.extensions[i]);
        // An index just past the end or below zero gives null. For a class without extensions, the
        // first of these asks for index 0.
        EXPECT_EQ(d.get_extension(d.get_extension_count()), nullptr);
        EXPECT_EQ(d.get_extension(-1), nullptr);
        EXPECT_EQ(d.get_required_device_count(), 1);
        EXPECT_EQ(d.get_required_device(0), ClassKeyC(0, 10000));
        EXPECT_TRUE(d.get_required_device(1).is_null());
    }
}
