// The layout centre's template commands: a template keeps the layout only, loading it restores
// the layout, and none of them touches the modified mark.
#include "files/layout_templates.h"
#include "files_fixture.h"
#include "layout/layout_centre.h"
#include "layout/layout_params.h"

namespace notarion {
namespace {

class LayoutTemplatesTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        ResetSeZiWindow();
        std::filesystem::remove(File("style.mmb"));
    }
    void TearDown() override {
        ResetSeZiWindow();
        FilesTest::TearDown();
    }
    // The committed line spacing changed through the dialog.
    static void ApplyLineSpacing(const char16_t* spacing) {
        SeZiWindow.Form_Load();
        SeZiWindow.SetText3(kBoxLineSpacing, spacing);
        SeZiWindow.LayoutChanged = 0;
        ASSERT_TRUE(ApplyLayoutCentre());
    }
};

TEST_F(LayoutTemplatesTest, SavedTemplateBringsTheLayoutBackAndKeepsTheModifiedMark) {
    ApplyLineSpacing(u"1300");
    const auto path = PathText(File("style.mmb"));
    gScoreModified = 1;
    ASSERT_TRUE(SaveLayoutTemplate(path));
    EXPECT_EQ(gScoreModified, 1);
    ApplyLineSpacing(u"1500");
    ASSERT_EQ(gSavedLineSpacing, 1500);
    ASSERT_TRUE(LoadLayoutTemplate(path, [] { return true; }));
    EXPECT_EQ(gSavedLineSpacing, 1300);
    EXPECT_EQ(SeZiWindow.Text3[kBoxLineSpacing], u"1300");
    EXPECT_EQ(gScoreModified, 1);
    EXPECT_TRUE(gScoreFilePath.empty());
}

TEST_F(LayoutTemplatesTest, DeclinedOverwriteLeavesTheFileAlone) {
    const auto file = File("old.mmb");
    WriteBytes(file, "keep");
    boxes.boxes.QueueAnswer(kAnswerNo);
    EXPECT_FALSE(SaveLayoutTemplate(PathText(file)));
    EXPECT_EQ(FileBytes(file), "keep");
    ASSERT_FALSE(boxes.boxes.shown.empty());
    EXPECT_EQ(boxes.boxes.shown.back().text, gMsgFileExistsOverwrite);
}

TEST_F(LayoutTemplatesTest, StaffScoreReadsAScoreFileWholeOnlyAfterTheSaveQuestion) {
    SetVoiceType(kVoiceStaff, 0);
    const auto path = PathText(File("style.mmb"));
    ASSERT_TRUE(SaveLayoutTemplate(path));
    // A template holds no score: read as a whole score it is refused and nothing changes.
    EXPECT_FALSE(LoadLayoutTemplate(path, [] { return true; }));
    EXPECT_EQ(gVoiceInfo[0].notationType, kVoiceStaff);
    bool asked = false;
    EXPECT_FALSE(LoadLayoutTemplate(path, [&] { return asked = true, false; }));
    EXPECT_TRUE(asked);
}

TEST_F(LayoutTemplatesTest, MissingTemplateChangesNothing) {
    const int32_t spacing = gSavedLineSpacing;
    EXPECT_FALSE(LoadTemplateByIndex(5));
    EXPECT_FALSE(LoadTemplateByIndex(7)) << "a score without a file has no layout to restore";
    EXPECT_EQ(gSavedLineSpacing, spacing);
    EXPECT_EQ(ProposedTemplateName(), u"曲名没有设置.mmb");
    gScoreFilePath = u"/x/song.mjp";
    EXPECT_EQ(ProposedTemplateName(), u"/x/song.mmb");
}

}  // namespace
}  // namespace notarion
