// An import whose file is missing asks through the layout dialog, then the open-file dialog.
#include "plugins/dialog/DialogRunner.h"
#include "plugins/dialog/ScriptedRunner.h"
#include "plugins/images/JpgImporter.h"
#include "plugins/images/PngImporter.h"
#include "tests/TempPath.h"
#include "tests/plugins/images/PictureFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using Script = ScriptedDialogRunner;

// Puts a scripted dialog runner and file chooser in place for as long as it lives. The setters get
// pointers to its own members, so it must be constructed before load_file is called and outlive
// that call.
struct Dialogs
{
    Dialogs(std::vector<Script::Step> steps, std::vector<std::string> answers) : runner(std::move(steps)), chooser(std::move(answers))
    {
        SetDialogRunner(&runner);
        SetFileChooser(&chooser);
    }
    ~Dialogs()
    {
        // This body runs before the members are destroyed, so neither hook is left pointing at a
        // dead object.
        SetDialogRunner(nullptr);
        SetFileChooser(nullptr);
    }
    Script runner;
    ScriptedFileChooser chooser;
};

// The folder is missing as well as the file. The retry case below also uses this path as a
// chooser's answer.
const std::string kMissing = "/nonexistent/folder/picture.png";

} // namespace

TEST(MissingFileTest, CancelEndsTheImportWithoutTheChooser)
{
    // Click 2 is Cancel. The chooser has an answer ready, so its empty request list shows that it
    // was not asked, not that it had nothing to give.
    Dialogs dialogs({Script::click(2)}, {"unused"});
    PngImporter importer;
    EXPECT_FALSE(importer.load_file(kMissing.c_str(), nullptr));
    EXPECT_FALSE(importer.has_data());
    EXPECT_TRUE(dialogs.chooser.requests.empty());
    // The question as it was shown: its text on a line, Browse and Cancel in the right half.
    ASSERT_EQ(dialogs.runner.shown.size(), 1u);
    const platform::Form& form = dialogs.runner.shown[0];
    EXPECT_EQ(form.title, "Invalid path");
    ASSERT_EQ(form.controls.size(), 3u);
    EXPECT_EQ(form.controls[0].text, "File not found on specified path.");
    EXPECT_EQ(form.controls[1].text, "Browse");
    EXPECT_EQ(form.controls[1].kind, platform::FormControlKind::Button);
    EXPECT_EQ(form.controls[2].kind, platform::FormControlKind::DefaultButton);
    EXPECT_EQ(form.controls[1].x, 100);
    EXPECT_EQ(form.controls[2].x, 148);
}

TEST(MissingFileTest, BrowseImportsTheChosenFile)
{
    const std::string path = test_support::UniqueTempPath("chosen.jpg");
    // A real JPEG, since a successful import must leave the importer with data.
    const fixtures::Bytes jpeg = fixtures::EncodeJpeg(3);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(jpeg.data(), 1, jpeg.size(), f);
    std::fclose(f);

    // Each case pairs the clicks with the chooser's answers, used in order. In the second, Browse
    // yields the missing path, which brings the question up again; the second Browse yields the
    // real file, hence two questions shown.
    const struct {
        std::vector<Script::Step> steps;
        std::vector<std::string> answers;
        bool imported;
        size_t questions;
    } cases[] = {
        {{Script::click(1)}, {path}, true, 1},
        {{Script::click(1), Script::click(1)}, {kMissing, path}, true, 2}, // still missing: asked again
        {{Script::click(1)}, {""}, false, 1},                              // the chooser cancelled
        {{Script::close()}, {path}, false, 1},                             // the close box
    };
    for (const auto& c : cases) {
        // Fresh for each case, so the counts of questions and requests start from zero.
        Dialogs dialogs(c.steps, c.answers);
        JpgImporter importer;
        EXPECT_EQ(importer.load_file(kMissing.c_str(), nullptr), c.imported);
        EXPECT_EQ(importer.has_data(), c.imported);
        EXPECT_EQ(dialogs.runner.shown.size(), c.questions);
        if (c.imported) {
            // The importer takes the name of the chosen file, not the one first asked for.
            EXPECT_EQ(importer.get_file_name(), path);
        }
        // The close box ends the import before the chooser is asked, so that case has no request
        // to look at.
        if (dialogs.chooser.requests.empty())
            continue;
        // In the retry case this is the first of two requests, the one made for the original path.
        const FileRequest& request = dialogs.chooser.requests[0];
        EXPECT_EQ(request.path, kMissing);
        EXPECT_EQ(request.capacity, 260u);
        ASSERT_EQ(request.filters.size(), 2u);
        EXPECT_EQ(request.filters[0].name, "JP2 Image File (*.jpg)");
        EXPECT_EQ(request.filters[0].pattern, "*.jpg");
        EXPECT_EQ(request.filters[1].name, "All Files (*.*)");
        EXPECT_EQ(request.filters[1].pattern, "*.*");
    }
    std::remove(path.c_str());
}

TEST(MissingFileTest, NoDialogMeansNoImport)
{
    Dialogs dialogs({}, {});
    // With no dialog to ask through, load_file has to return false by itself; the empty scripts
    // offer no click or answer.
    dialogs.runner.unavailable = true;
    PngImporter importer;
    EXPECT_FALSE(importer.load_file(kMissing.c_str(), nullptr));
}
